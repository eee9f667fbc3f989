#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

class Connection;

// The pictures of the bank (ADM_IMAGENES): SVG drawings that a case or a statement shows, named in its
// stored text by <img src="NAME">. A picture is not enciphered: it gives away nothing a student could
// not see on the screen, and it holds no answer by itself.
namespace exam {

// Picture name -> SVG bytes.
using Pictures = QHash<QString, QByteArray>;

// The names of the pictures a stored text shows, in order, each once.
QStringList pictureNames(const QString& stored);

// The pictures of `names` (connected); a name the bank does not hold is left out.
Pictures readPictures(Connection& db, const QStringList& names);

}
