/*
 * Reads a content folder of YAML sources (bank files with cases and questions, and careers.yaml)
 * into a Content, or throws a ContentError that lists the problems found. load() passes one Reader
 * through all the files; it gathers the problems and holds the state of the bank file being read,
 * so readBankFile sets that state before a text goes through markup(). Texts are checked as
 * scalars and then go to normalizeMarkup, which makes the stored HTML and lists the pictures to
 * read. checkBank runs after the bank files, since ids and case references cross from one file to
 * another.
 */
#include "Content.h"

#include "Schema.h"
#include "core/data/Cp1252.h"
#include "core/exam/Topics.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <yaml-cpp/yaml.h>

namespace content {

namespace {

    // What in a drawing would make it reach outside itself, or an empty text: a document type (its
    // entities can name files), a style sheet instruction or import, and any link (href, xlink:href,
    // url(…)) that is not to a part of the same drawing ("#name").
    QString outsideReference(const QByteArray& svg)
    {
        // Blanks and an opening quote are skipped before the target is captured, so url('#a')
        // gives #a and passes, while url(a.png) gives a.png and is refused. An empty url() does
        // not start with # and is refused too.
        static const QRegularExpression url(
            QStringLiteral("url\\(\\s*['\"]?\\s*([^'\"\\s)]*)"), QRegularExpression::CaseInsensitiveOption);
        // Returns the first offending piece of a text, or an empty string. An import is refused by
        // its word alone, whatever it names; the url() targets are taken one by one because a
        // single value can hold several.
        const auto badUrl = [](const QString& text) -> QString {
            if (text.contains(QLatin1String("@import"), Qt::CaseInsensitive))
                return QStringLiteral("@import");
            for (auto it = url.globalMatch(text); it.hasNext();) {
                const QString target = it.next().captured(1);
                if (!target.startsWith(QLatin1Char('#')))
                    return QStringLiteral("url(%1)").arg(target);
            }
            return {};
        };
        // The drawing is walked token by token and the walk ends at the first thing found, so the
        // answer names one cause. atEnd() also turns true on a syntax error, which is why
        // hasError() is asked after the loop: a drawing that breaks off half way is refused even
        // if nothing before the break was wrong.
        QXmlStreamReader xml(svg);
        bool inStyle = false;
        while (!xml.atEnd()) {
            switch (xml.readNext()) {
            case QXmlStreamReader::DTD:
                return QStringLiteral("una declaración de tipo de documento (<!DOCTYPE>)");
            case QXmlStreamReader::ProcessingInstruction:
                if (xml.processingInstructionTarget().compare(QLatin1String("xml-stylesheet"), Qt::CaseInsensitive)
                    == 0)
                    return QStringLiteral("una hoja de estilo externa (<?xml-stylesheet?>)");
                break;
            case QXmlStreamReader::StartElement:
                // Text is examined only when it follows the start of a style element, where CSS
                // stands; words in a text element may mention url(…). The local name is compared,
                // so a prefixed svg:style counts as well.
                inStyle = xml.name() == QLatin1String("style");
                for (const QXmlStreamAttribute& a : xml.attributes()) {
                    const QString value = a.value().toString().trimmed();
                    // a.name() is the local name, so href and xlink:href are both caught here.
                    // Attributes that pass then go through badUrl, since url(…) can also stand in
                    // a fill or a style.
                    if (a.name() == QLatin1String("href") && !value.startsWith(QLatin1Char('#')))
                        return QStringLiteral("el enlace %1=\"%2\"").arg(a.qualifiedName().toString(), value);
                    if (const QString bad = badUrl(value); !bad.isEmpty())
                        return QStringLiteral("la referencia %1").arg(bad);
                }
                break;
            case QXmlStreamReader::EndElement:
                inStyle = false;
                break;
            case QXmlStreamReader::Characters:
                if (inStyle)
                    if (const QString bad = badUrl(xml.text().toString()); !bad.isEmpty())
                        return QStringLiteral("la referencia %1").arg(bad);
                break;
            default:
                break;
            }
        }
        if (xml.hasError())
            return QStringLiteral("XML no válido (%1, línea %2)").arg(xml.errorString()).arg(xml.lineNumber());
        return {};
    }

    // Reads the picture `name` of the bank folder: a regular file whose real path (links followed) is
    // inside the bank folder, of at most pictureSizeLimit bytes, that refers to nothing outside itself.
    // Empty when it was read into `svg`, otherwise what is wrong with it.
    QString readPicture(const QDir& bankFolder, const QString& name, QByteArray* svg)
    {
        // Both paths are canonical, so links and .. are resolved before they are compared. The
        // slash added to the folder matters: without it /c/bank2/x.svg would count as inside
        // /c/bank. A path that does not exist has an empty canonical path and is refused as well.
        const QString bank = QFileInfo(bankFolder.absolutePath()).canonicalFilePath();
        const QString real = QFileInfo(bankFolder.filePath(name)).canonicalFilePath();
        if (real.isEmpty() || bank.isEmpty() || !real.startsWith(bank + QLatin1Char('/')))
            return QStringLiteral("no es un archivo de la carpeta del banco (es un enlace a %1)")
                .arg(real.isEmpty() ? QStringLiteral("algo que no existe") : real);
        const QFileInfo info(real);
        // Not a device, a pipe or a folder: only a file has an end.
        if (!info.isFile() || info.isSymLink())
            return QStringLiteral("no es un archivo normal (%1)").arg(real);
        if (info.size() > pictureSizeLimit)
            return QStringLiteral("ocupa %1 bytes; una imagen puede ocupar hasta %2")
                .arg(info.size())
                .arg(pictureSizeLimit);
        // The size was asked before opening, so the file may have grown since. Reading one byte
        // more than the limit shows that without taking the whole file into memory.
        QFile file(real);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("no se pudo leer: %1").arg(file.errorString());
        *svg = file.read(pictureSizeLimit + 1);
        if (svg->size() > pictureSizeLimit)
            return QStringLiteral("ocupa más de %1 bytes").arg(pictureSizeLimit);
        // svg already holds the bytes here, so a caller has to go by the returned text and not by
        // whether svg is empty.
        if (const QString bad = outsideReference(*svg); !bad.isEmpty())
            return QStringLiteral("no puede hacer referencia a nada fuera de ella: tiene %1").arg(bad);
        return {};
    }

    // Offset of the first byte of `bytes` (from `from`) that does not belong to a well-formed UTF-8
    // sequence, or -1. Overlong forms, surrogates and values above U+10FFFF are not well-formed.
    qsizetype invalidUtf8At(const QByteArray& bytes, qsizetype from = 0)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
        const qsizetype n = bytes.size();
        for (qsizetype i = from; i < n;) {
            const unsigned char b = p[i];
            // The lead byte gives the length, its share of the code point and the smallest value
            // that length may carry. For C3 A1: len 2, cp 3, then (3 << 6) | 0x21 = 0xE1 (á),
            // above min 0x80. For C0 80 the value is 0, under min, so the overlong form is
            // refused.
            int len = 0;
            char32_t cp = 0, min = 0;
            if (b < 0x80) {
                ++i;
                continue;
            } else if ((b & 0xE0) == 0xC0) {
                len = 2, cp = b & 0x1F, min = 0x80;
            } else if ((b & 0xF0) == 0xE0) {
                len = 3, cp = b & 0x0F, min = 0x800;
            } else if ((b & 0xF8) == 0xF0) {
                len = 4, cp = b & 0x07, min = 0x10000;
            } else {
                return i;
            }
            // A sequence cut off by the end of the data is reported at its lead byte; testing this
            // first keeps the loop below inside the buffer.
            if (i + len > n)
                return i;
            for (int k = 1; k < len; ++k) {
                if ((p[i + k] & 0xC0) != 0x80)
                    return i;
                cp = (cp << 6) | (p[i + k] & 0x3F);
            }
            if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                return i;
            i += len;
        }
        return -1;
    }

    // Characters a text may not hold: NUL and the other control characters but tab and line breaks.
    bool forbiddenControl(char32_t cp)
    {
        // The category covers U+007F and U+0080 to U+009F besides those under U+0020. An escape
        // such as \x07 in a quoted YAML text becomes a character only on parsing, so the byte scan
        // in loadYaml cannot see it and scalar() tests the parsed text with this.
        return QChar::category(cp) == QChar::Other_Control && cp != '\t' && cp != '\n' && cp != '\r';
    }

    QString shortened(const QString& text) { return text.size() > 40 ? text.left(40) + QStringLiteral("…") : text; }

    // Carries what the reading functions share: the list of problems, which only grows, and the
    // state of the bank file being read (raw, fileFolder), which readBankFile replaces for each
    // file. The accessors report a fault themselves and then return an empty text or false, so
    // callers can go on and one run shows many problems.
    class Reader {
    public:
        QStringList problems;
        bool unreadableFile = false; // a source could not be parsed: its items are unknown

        // Line (from 1) of a node; 0 when the node is missing or made by the reader.
        static int lineOf(const YAML::Node& node)
        {
            if (!node.IsDefined())
                return 0;
            // yaml-cpp counts lines from 0 and uses -1 for a node with no place in a source, so 0
            // is free to mean unknown here.
            const auto mark = node.Mark();
            return mark.line >= 0 ? mark.line + 1 : 0;
        }

        void problem(const QString& file, int line, const QString& message)
        {
            problems << QStringLiteral("%1:%2: %3").arg(file).arg(std::max(line, 1)).arg(message);
        }
        void problem(const QString& file, const YAML::Node& node, const QString& message)
        {
            problem(file, lineOf(node), message);
        }
        void problem(const Place& at, const QString& message) { problem(at.file, at.line, message); }

        // The value of `key` in the map `item`, or an undefined node when `item` is no map or lacks it.
        static YAML::Node child(const YAML::Node& item, const char* key)
        {
            // Looking up a missing key through a const node gives an invalid node, which throws
            // when its type is asked. Handing back a plain undefined node instead lets callers ask
            // IsNull() or IsSequence() of the result.
            if (!item.IsDefined() || !item.IsMap())
                return YAML::Node(YAML::NodeType::Undefined);
            const YAML::Node n = item[key];
            return n.IsDefined() ? n : YAML::Node(YAML::NodeType::Undefined);
        }
        static bool present(const YAML::Node& n) { return n.IsDefined() && !n.IsNull(); }

        // A scalar's text: refused (empty result, ok false) when it is not well-formed UTF-8 or holds a
        // control character. `item` gives the line when the scalar has none of its own.
        QString scalar(const QString& file, const YAML::Node& n, const YAML::Node& item, bool* ok = nullptr)
        {
            // The bytes are tested before the conversion, because QString::fromStdString would
            // turn malformed ones into replacement characters and hide the fault.
            const std::string& raw = n.Scalar();
            const QByteArray bytes = QByteArray::fromStdString(raw);
            const int line = lineOf(n) ? lineOf(n) : lineOf(item);
            if (ok)
                *ok = false;
            if (invalidUtf8At(bytes) >= 0) {
                problem(file, line, QStringLiteral("el texto no está en UTF-8 válido"));
                return {};
            }
            const QString s = QString::fromStdString(raw);
            for (char32_t cp : s.toUcs4())
                if (forbiddenControl(cp)) {
                    problem(file, line,
                        cp == 0
                            ? QStringLiteral("el texto contiene un carácter nulo (NUL)")
                            : QStringLiteral("el texto contiene el carácter de control U+%1")
                                  .arg(QString::number(static_cast<uint>(cp), 16).toUpper().rightJustified(4, '0')));
                    return {};
                }
            if (ok)
                *ok = true;
            return s;
        }

        // The text under `key` of `item`; a missing one is reported at the item's line.
        QString text(const QString& file, const YAML::Node& item, const char* key, bool required = true)
        {
            // Each failure gives an empty text, so callers test isEmpty() and need not report
            // again. A key with nothing after it is a null and counts as missing. A text refused
            // by scalar() is not also called empty, because ok is then false.
            const YAML::Node n = child(item, key);
            if (!present(n)) {
                if (required)
                    problem(file, item, QStringLiteral("falta «%1»").arg(QLatin1String(key)));
                return {};
            }
            if (!n.IsScalar()) {
                problem(file, n, QStringLiteral("«%1» debe ser un texto").arg(QLatin1String(key)));
                return {};
            }
            bool ok = false;
            const QString s = scalar(file, n, item, &ok).trimmed();
            if (ok && s.isEmpty() && required)
                problem(file, n, QStringLiteral("«%1» está vacío").arg(QLatin1String(key)));
            return s;
        }

        // The raw bytes of the file being read, to tell a block text ("|") from a quoted one.
        QByteArray raw;

        // The line of the file where line `textLine` (0 for the first) of the text of `n` stands (a block
        // text starts on the line after its «|»).
        int lineIn(const YAML::Node& n, int textLine) const
        {
            int line = lineOf(n);
            const auto pos = n.Mark().pos;
            const bool block = pos >= 0 && pos < raw.size() && (raw.at(pos) == '|' || raw.at(pos) == '>');
            if (block) {
                // The texts are trimmed: the line breaks taken off the front come back here.
                const QString full = QString::fromStdString(n.Scalar());
                qsizetype lead = 0;
                while (lead < full.size() && full.at(lead).isSpace())
                    ++lead;
                line += 1 + static_cast<int>(QStringView(full).left(lead).count(u'\n')) + textLine;
            }
            return line;
        }

        // Where the pictures of the file being read are: the folder of the bank and the file's own.
        QDir bankFolder;
        QString fileFolder; // relative to bankFolder, "" or ending in "/"
        Content* content = nullptr;
        // Kept across files, so a picture shown by several texts is read once. Names are relative
        // to the bank folder: b/x.svg written in a file of a/ and x.svg written in a file of a/b/
        // are the same key, a/b/x.svg.
        QHash<QString, qsizetype> pictureAt; // name -> index into content->pictures

        // The stored form of a text; a malformed table is reported on the source line where it was
        // found. With `pictures`, the text may show pictures of the file's folder: each must be there,
        // and is read into the content once.
        QString markup(const QString& file, const YAML::Node& n, const QString& source, bool tablesAllowed = true,
            bool pictures = false)
        {
            MarkupProblem bad;
            MarkupPictures found { fileFolder, {} };
            const QString stored = normalizeMarkup(source, &bad, tablesAllowed, pictures ? &found : nullptr);
            if (!bad.message.isEmpty())
                problems << QStringLiteral("%1:%2: %3").arg(file).arg(lineIn(n, bad.line)).arg(bad.message);
            // Pictures are checked even when the markup is faulty, so both kinds of fault show in
            // one run.
            for (const MarkupPictures::Found& f : found.found) {
                const QString name = fileFolder + f.written;
                if (pictureAt.contains(name) || !content)
                    continue;
                const int line = lineIn(n, f.line);
                if (!QFileInfo::exists(bankFolder.filePath(name))) {
                    problem(file, line, QStringLiteral("falta la imagen «%1» (se busca en %2)").arg(f.written, name));
                    continue;
                }
                if (name.size() > schema::varcharLength(QStringLiteral("ADM_IMAGENES"), QStringLiteral("IMG_NOMBRE"))) {
                    problem(file, line, QStringLiteral("el nombre de la imagen «%1» es demasiado largo").arg(name));
                    continue;
                }
                QByteArray svg;
                if (const QString why = readPicture(bankFolder, name, &svg); !why.isEmpty()) {
                    problem(file, line, QStringLiteral("la imagen «%1» %2").arg(f.written, why));
                    continue;
                }
                // A picture that failed a test above never gets here, so another text that shows
                // it is given its own problem with its own line.
                pictureAt.insert(name, content->pictures.size());
                content->pictures << Picture { name, svg, { file, line } };
            }
            return stored;
        }

        // A whole number held by `n` itself (a list element, a map key); `item` gives the line of a
        // missing one.
        bool integerAt(const QString& file, const YAML::Node& n, const YAML::Node& item, const QString& what, int& out)
        {
            if (!present(n)) {
                problem(file, item, QStringLiteral("falta %1 (número entero)").arg(what));
                return false;
            }
            if (!n.IsScalar()) {
                problem(file, n, QStringLiteral("%1 debe ser un número entero").arg(what));
                return false;
            }
            bool ok = false;
            const QString s = scalar(file, n, item, &ok);
            if (!ok)
                return false;
            // toInt() takes a decimal whole number and nothing else: 3.5, 1e3 or a value beyond 32
            // bits fails and leaves out at 0. On the earlier returns out keeps what the caller had
            // put in it, so go by the returned value.
            out = s.trimmed().toInt(&ok);
            if (!ok)
                problem(file, n, QStringLiteral("%1 debe ser un número entero, no «%2»").arg(what, shortened(s)));
            return ok;
        }

        // The whole number under `key` of `item`.
        bool integer(const QString& file, const YAML::Node& item, const char* key, const QString& what, int& out)
        {
            return integerAt(file, child(item, key), item, what, out);
        }

        // A text stored in a column of `length` characters.
        void fits(const QString& file, const YAML::Node& item, const char* key, const QString& value, int length)
        {
            // Counted in code points, because the size of a QString counts UTF-16 units and a
            // character above U+FFFF would count as two.
            const auto characters = value.toUcs4().size();
            if (characters > length)
                problem(file, lineOf(child(item, key)) ? lineOf(child(item, key)) : lineOf(item),
                    QStringLiteral("«%1» tiene %2 caracteres; caben como máximo %3")
                        .arg(QLatin1String(key))
                        .arg(characters)
                        .arg(length));
        }
    };

    // Case does not matter and the accent may be left out. 0 stands for a word that is no level;
    // readBankFile turns it into a problem.
    int levelOf(const QString& word)
    {
        const QString w = word.toLower();
        if (w == QStringLiteral("fácil") || w == QStringLiteral("facil"))
            return 1;
        if (w == QStringLiteral("media"))
            return 2;
        if (w == QStringLiteral("difícil") || w == QStringLiteral("dificil"))
            return 3;
        return 0;
    }

    // A map that names one key twice: the reader would keep one of the two values without a word.
    void findDuplicateKeys(Reader& r, const QString& shown, const YAML::Node& node)
    {
        if (node.IsSequence()) {
            for (const YAML::Node& item : node)
                findDuplicateKeys(r, shown, item);
            return;
        }
        if (!node.IsMap())
            return;
        QHash<QString, int> seen; // key -> line
        for (const auto& pair : node) {
            if (pair.first.IsScalar()) {
                const QString key = QString::fromStdString(pair.first.Scalar());
                const int line = pair.first.Mark().line + 1;
                if (const auto it = seen.constFind(key); it != seen.constEnd())
                    r.problem(shown, line,
                        QStringLiteral("la clave «%1» se repite (ya está en la línea %2): quita una de las dos")
                            .arg(key)
                            .arg(*it));
                else
                    seen.insert(key, line);
            }
            findDuplicateKeys(r, shown, pair.second);
        }
    }

    // Parses one source file. Bytes that are not UTF-8, NUL and other control characters are reported
    // with their lines before parsing; a syntax error becomes a problem with its line.
    bool loadYaml(Reader& r, const QString& path, const QString& shown, YAML::Node& root)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            r.problem(shown, 1, QStringLiteral("no se pudo leer el archivo: %1").arg(f.errorString()));
            return false;
        }
        const QByteArray bytes = f.readAll();
        bool clean = true;
        int lastLine = 0;
        auto lineAt = [&bytes](qsizetype offset) { return static_cast<int>(bytes.left(offset).count('\n')) + 1; };
        // The search goes on one byte after each fault, so one bad sequence can give several
        // offsets; lastLine reduces them to one problem per line.
        for (qsizetype at = invalidUtf8At(bytes); at >= 0; at = invalidUtf8At(bytes, at + 1)) {
            clean = false;
            if (const int line = lineAt(at); line != lastLine)
                r.problem(shown, lastLine = line, QStringLiteral("el archivo no está en UTF-8 válido en esta línea"));
        }
        lastLine = 0;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            // As a signed char, a byte from 0x80 up would be negative and so under 0x20, and
            // accented letters would be taken for control characters.
            const auto b = static_cast<unsigned char>(bytes[i]);
            if ((b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F) {
                clean = false;
                if (const int line = lineAt(i); line != lastLine)
                    r.problem(shown, lastLine = line,
                        b == 0 ? QStringLiteral("el archivo contiene un carácter nulo (NUL) en esta línea")
                               : QStringLiteral("el archivo contiene un carácter de control en esta línea"));
            }
        }
        // Such bytes are not passed to yaml-cpp. unreadableFile tells checkBank that questions of
        // this file are missing from its counts, so it does not add a complaint about too few
        // questions.
        if (!clean) {
            r.unreadableFile = true;
            return false;
        }
        try {
            root = YAML::Load(bytes.toStdString());
            // A repeated key shows as growth of the list of problems. The file is then dropped
            // whole, since nothing tells which of the two values is meant.
            const int before = static_cast<int>(r.problems.size());
            findDuplicateKeys(r, shown, root);
            if (static_cast<int>(r.problems.size()) != before) {
                r.unreadableFile = true;
                return false;
            }
            return true;
        } catch (const YAML::Exception& e) {
            r.problem(shown, e.mark.line + 1, QStringLiteral("YAML no válido: %1").arg(QString::fromStdString(e.msg)));
            r.unreadableFile = true;
            return false;
        }
    }

    void readBankFile(Reader& r, const QString& path, const QString& shown, Content& out)
    {
        YAML::Node root;
        if (!loadYaml(r, path, shown, root))
            return;
        QFile file(path);
        // Read a second time for lineIn(), which looks in these bytes for the sign that opens a
        // block text. If this fails raw is empty, and problems show the line of the text's node
        // instead.
        r.raw = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        // The folder is taken relative to the bank's: bank/algebra/uno.yaml gives algebra/, and a
        // file directly in bank/ gives "." and so an empty prefix. The slash at the end lets the
        // prefix be put straight before a picture's written name.
        r.fileFolder = r.bankFolder.relativeFilePath(QFileInfo(path).absolutePath());
        if (r.fileFolder == QLatin1String("."))
            r.fileFolder.clear();
        else
            r.fileFolder += QLatin1Char('/');
        r.content = &out;
        if (!root.IsMap()) {
            r.problem(shown, 1, QStringLiteral("se esperaba «subject:» y «questions:»"));
            return;
        }
        int subject = 0;
        if (!r.integer(shown, root, "subject", QStringLiteral("«subject»"), subject))
            return;
        // A file holds one subject, by which its topics and cases are judged, so without a known
        // one the rest of the file is not read.
        if (std::find(subjectCodes.begin(), subjectCodes.end(), subject) == subjectCodes.end()) {
            r.problem(shown, root["subject"],
                QStringLiteral("materia desconocida %1 (se esperaba 1251, 1252, 1253 o 1254)").arg(subject));
            return;
        }
        const YAML::Node cases = Reader::child(root, "cases");
        if (Reader::present(cases)) {
            if (!cases.IsSequence())
                r.problem(shown, cases, QStringLiteral("«cases» debe ser una lista"));
            else
                for (const YAML::Node& c : cases) {
                    Case k;
                    k.subject = subject;
                    k.at = { shown, Reader::lineOf(c) ? Reader::lineOf(c) : Reader::lineOf(cases) };
                    if (!c.IsMap()) {
                        r.problem(k.at, QStringLiteral("cada caso debe tener «id», «source» y «text»"));
                        continue;
                    }
                    // hasId keeps a case without a usable id out of the comparisons in checkBank,
                    // so its fault is reported once.
                    k.hasId = r.integer(shown, c, "id", QStringLiteral("el «id» del caso"), k.id);
                    k.source = r.text(shown, c, "source");
                    // The node goes along with its trimmed text because markup() needs it to find
                    // source lines. Passages and statements may hold tables and pictures,
                    // explanations tables but no pictures, options neither.
                    k.text = r.markup(shown, Reader::child(c, "text"), r.text(shown, c, "text"), true, true);
                    out.cases << k;
                }
        }
        const YAML::Node questions = Reader::child(root, "questions");
        if (!Reader::present(questions) || !questions.IsSequence()) {
            // A file may hold nothing but cases; the list of questions is missed only when there
            // are no cases either.
            if (Reader::present(questions))
                r.problem(shown, questions, QStringLiteral("«questions» debe ser una lista"));
            else if (!Reader::present(cases))
                r.problem(shown, 1, QStringLiteral("falta la lista «questions»"));
            return;
        }
        const int topicLength = schema::varcharLength(QStringLiteral("ADM_REACTIVOS"), QStringLiteral("REA_TEMA"));
        for (const YAML::Node& q : questions) {
            Question item;
            item.subject = subject;
            item.at = { shown, Reader::lineOf(q) ? Reader::lineOf(q) : Reader::lineOf(questions) };
            if (!q.IsMap()) {
                r.problem(item.at, QStringLiteral("cada pregunta debe ser un bloque con «id», «text», «options»…"));
                continue;
            }
            item.hasId = r.integer(shown, q, "id", QStringLiteral("el «id» de la pregunta"), item.id);
            item.topic = r.text(shown, q, "topic");
            r.fits(shown, q, "topic", item.topic, topicLength);
            // An empty topic was already reported by text(), hence the first test. Any other has
            // to equal an entry of the subject's list exactly, accents and capitals included.
            if (!item.topic.isEmpty() && !exam::subjectTopics(subject).contains(item.topic))
                r.problem(shown, Reader::child(q, "topic"),
                    QStringLiteral("el tema «%1» no es de la materia %2; sus temas son: %3")
                        .arg(item.topic)
                        .arg(subject)
                        .arg(exam::subjectTopics(subject).join(QStringLiteral(", "))));
            const QString level = r.text(shown, q, "level");
            item.level = levelOf(level);
            if (!level.isEmpty() && item.level == 0)
                r.problem(shown, q["level"], QStringLiteral("«level» debe ser fácil, media o difícil"));
            // The key is optional. checkBank takes a caseId of 0 as no case and looks up the
            // others once the whole bank is read, so the case may stand in a later file.
            if (Reader::present(Reader::child(q, "case")))
                r.integer(shown, q, "case", QStringLiteral("«case»"), item.caseId);
            item.text = r.markup(shown, Reader::child(q, "text"), r.text(shown, q, "text"), true, true);
            item.explanation = r.markup(shown, Reader::child(q, "explanation"), r.text(shown, q, "explanation"));
            const YAML::Node options = Reader::child(q, "options");
            if (!Reader::present(options) || !options.IsSequence()) {
                r.problem(shown, Reader::present(options) ? options : q, QStringLiteral("falta la lista «options»"));
            } else {
                for (const YAML::Node& o : options) {
                    Option opt;
                    bool ok = true;
                    // Kept apart from o because in «correct: texto» the text, and with it the line
                    // and the block sign that lineIn() needs, belongs to the inner value.
                    YAML::Node scalar = o;
                    // An option is plain text or a map whose single key is correct; a map with a
                    // second key is refused instead of having that key ignored. A dash with
                    // nothing after it is a null, neither scalar nor map, and ends in the last
                    // branch.
                    if (o.IsScalar()) {
                        opt.text = r.scalar(shown, o, options, &ok).trimmed();
                    } else if (o.IsMap() && o.size() == 1 && Reader::present(Reader::child(o, "correct"))
                        && o["correct"].IsScalar()) {
                        scalar = o["correct"];
                        opt.text = r.scalar(shown, scalar, o, &ok).trimmed();
                        opt.correct = true;
                    } else {
                        r.problem(shown, Reader::lineOf(o) ? o : options,
                            QStringLiteral("una opción es un texto o «correct: texto»"));
                        continue;
                    }
                    if (ok && opt.text.isEmpty())
                        r.problem(shown, Reader::lineOf(o) ? o : options, QStringLiteral("opción vacía"));
                    opt.text = r.markup(shown, scalar, opt.text, false); // an option box holds no table
                    item.options << opt;
                }
                // Entries refused above were not added, so of five written options with one
                // malformed only four are counted here.
                if (item.options.size() < 3 || item.options.size() > 5)
                    r.problem(shown, options,
                        QStringLiteral("la pregunta %1 tiene %2 opciones (deben ser de 3 a 5)")
                            .arg(item.id)
                            .arg(item.options.size()));
                const auto correct = std::count_if(
                    item.options.begin(), item.options.end(), [](const Option& o) { return o.correct; });
                if (correct != 1)
                    r.problem(shown, options,
                        QStringLiteral("la pregunta %1 tiene %2 opciones correctas (debe ser exactamente una)")
                            .arg(item.id)
                            .arg(correct));
                // Options are compared in their stored form, so two that differ only in how a sign
                // was typed, such as a bare ampersand and its escaped form, count as the same.
                QSet<QString> seen;
                for (const Option& o : item.options) {
                    if (!o.text.isEmpty() && seen.contains(o.text))
                        r.problem(shown, options,
                            QStringLiteral("la pregunta %1 repite la opción «%2»").arg(item.id).arg(shortened(o.text)));
                    seen.insert(o.text);
                }
            }
            // Added even when parts of it were faulty: checkBank can then still compare its id and
            // count it, and load() returns nothing while there are problems.
            out.questions << item;
        }
    }

    void readCareers(Reader& r, const QString& path, const QString& shown, Content& out)
    {
        YAML::Node root;
        if (!loadYaml(r, path, shown, root))
            return;
        if (!root.IsMap()) {
            r.problem(shown, 1, QStringLiteral("se esperaba «zones:» y «careers:»"));
            return;
        }
        // The narrower of the two columns sets the limit, so a name that passes fits both; with
        // widths of 60 and 50 it would be 50.
        const int zoneNameLength
            = std::min(schema::varcharLength(QStringLiteral("ADM_REGIONES"), QStringLiteral("REG_NOMBRE")),
                schema::varcharLength(QStringLiteral("CARR_ZONAS"), QStringLiteral("ZON_NOMBRE")));
        const int zoneShortLength = schema::varcharLength(QStringLiteral("CARR_ZONAS"), QStringLiteral("ZON_CORTO"));
        const int careerNameLength
            = std::min(schema::varcharLength(QStringLiteral("CARRERAS"), QStringLiteral("CARR_NOMBRE")),
                schema::varcharLength(QStringLiteral("ADM_CALIFICACIONESDECARRERAS"), QStringLiteral("CALCAR_NOMBRE")));
        const YAML::Node zones = Reader::child(root, "zones");
        if (!Reader::present(zones) || !zones.IsSequence() || zones.size() != 5) {
            r.problem(shown, Reader::present(zones) ? zones : root,
                QStringLiteral("«zones» debe listar exactamente cinco zonas"));
        } else {
            int id = 0;
            QMap<QString, int> names, shortNames; // case-folded text -> line
            for (const YAML::Node& z : zones) {
                Zone zone;
                // A zone's number is its place in the list, from 1. It goes up before the entry is
                // tested, so a malformed zone does not shift the numbers of those after it.
                zone.id = ++id;
                const int line = Reader::lineOf(z) ? Reader::lineOf(z) : Reader::lineOf(zones);
                if (!z.IsMap()) {
                    r.problem(shown, line, QStringLiteral("cada zona debe tener «name» y «short»"));
                    continue;
                }
                zone.name = r.text(shown, z, "name");
                zone.shortName = r.text(shown, z, "short");
                r.fits(shown, z, "name", zone.name, zoneNameLength);
                r.fits(shown, z, "short", zone.shortName, zoneShortLength);
                // Compared without regard to case, so «Norte» and «NORTE» clash. An empty text was
                // already reported by text(), and two empty ones are not a repeat.
                auto unique = [&](QMap<QString, int>& seen, const QString& text, const QString& what) {
                    if (text.isEmpty())
                        return;
                    const QString folded = text.toCaseFolded();
                    if (seen.contains(folded))
                        r.problem(shown, line,
                            QStringLiteral("%1 «%2» ya está en la línea %3")
                                .arg(what, shortened(text))
                                .arg(seen[folded]));
                    else
                        seen.insert(folded, line);
                };
                unique(names, zone.name, QStringLiteral("el nombre de zona"));
                unique(shortNames, zone.shortName, QStringLiteral("el nombre corto de zona"));
                out.zones << zone;
            }
        }
        const YAML::Node careers = Reader::child(root, "careers");
        // A key with nothing after it is accepted as no careers, while a file without the key is a
        // problem.
        if (careers.IsDefined() && careers.IsNull())
            return; // an empty catalogue
        if (!careers.IsDefined() || !careers.IsSequence()) {
            r.problem(shown, careers.IsDefined() ? careers : root, QStringLiteral("falta la lista «careers»"));
            return;
        }
        QSet<QString> names;
        for (const YAML::Node& c : careers) {
            Career career;
            career.at = { shown, Reader::lineOf(c) ? Reader::lineOf(c) : Reader::lineOf(careers) };
            if (!c.IsMap()) {
                r.problem(career.at, QStringLiteral("cada carrera debe tener «name», «area», «places» y «applicants»"));
                continue;
            }
            career.name = r.text(shown, c, "name");
            r.fits(shown, c, "name", career.name, careerNameLength);
            if (!career.name.isEmpty() && names.contains(career.name))
                r.problem(career.at, QStringLiteral("la carrera «%1» está repetida").arg(shortened(career.name)));
            names.insert(career.name);
            // The range is tested only when a number was read, so a missing or malformed area
            // gives one problem and not two.
            if (r.integer(shown, c, "area", QStringLiteral("«area»"), career.area)
                && (career.area < 1 || career.area > 6))
                r.problem(shown, c["area"], QStringLiteral("«area» debe ir de 1 a 6"));
            // Fills one number per zone, index 0 for zone 1. It stops at the first entry that is
            // no whole number and returns false, leaving those after it as they were. A negative
            // number is reported but still counts as read.
            auto readFive = [&](const char* key, std::array<int, 5>& into) {
                const YAML::Node list = Reader::child(c, key);
                if (!Reader::present(list) || !list.IsSequence() || list.size() != 5) {
                    r.problem(shown, Reader::present(list) ? list : c,
                        QStringLiteral("«%1» de «%2» debe tener cinco números, uno por zona")
                            .arg(QLatin1String(key), shortened(career.name)));
                    return false;
                }
                for (std::size_t i = 0; i < 5; ++i) {
                    if (!r.integerAt(shown, list[i], list, QStringLiteral("«%1»").arg(QLatin1String(key)), into[i]))
                        return false;
                    if (into[i] < 0)
                        r.problem(shown, list[i], QStringLiteral("«%1» no puede ser negativo").arg(QLatin1String(key)));
                }
                return true;
            };
            const bool placesOk = readFive("places", career.places);
            readFive("applicants", career.applicants);
            if (const YAML::Node avg = Reader::child(c, "averages"); Reader::present(avg)) {
                if (!avg.IsMap())
                    r.problem(shown, avg, QStringLiteral("«averages» va por zona: «1: [..5 números..]»"));
                else
                    for (auto it = avg.begin(); it != avg.end(); ++it) {
                        // The keys of averages are zone numbers, in any order and not necessarily
                        // all five. A row that is not a list of five is not stored, so an offered
                        // zone with such a row is also reported below as having no averages.
                        int zone = 0;
                        if (!r.integerAt(shown, it->first, avg, QStringLiteral("la zona de «averages»"), zone))
                            continue;
                        if (zone < 1 || zone > 5) {
                            r.problem(shown, it->first, QStringLiteral("zona %1 fuera de 1 a 5").arg(zone));
                            continue;
                        }
                        const YAML::Node row = it->second;
                        if (!row.IsSequence() || row.size() != 5) {
                            r.problem(shown, Reader::lineOf(row) ? row : it->first,
                                QStringLiteral("cada fila de «averages» tiene cinco números"));
                            continue;
                        }
                        std::array<double, 5> v {};
                        for (std::size_t i = 0; i < 5; ++i) {
                            bool ok = false;
                            if (row[i].IsScalar()) {
                                const QString s = r.scalar(shown, row[i], row, &ok);
                                // scalar() has already reported this one, so the range message is
                                // skipped. An element that is itself a list or a map leaves ok
                                // false and does get that message.
                                if (!ok)
                                    continue;
                                v[i] = s.toDouble(&ok);
                            }
                            if (!ok || v[i] < 0 || v[i] > 100)
                                r.problem(shown, Reader::lineOf(row[i]) ? row[i] : row,
                                    QStringLiteral("los promedios van de 0 a 100"));
                        }
                        career.averages[zone] = v;
                    }
            }
            // The rule holds both ways: a zone has averages exactly when it has places. Zone 3 is
            // places[2] but averages[3], as the array counts from 0 and the map from 1; with
            // places[2] at 0 and a row for zone 3, the second problem is given. Places that could
            // not be read leave nothing to compare.
            if (placesOk)
                for (int z = 1; z <= 5; ++z) {
                    const bool offered = career.places[z - 1] > 0;
                    const bool hasAverages = career.averages.count(z) > 0;
                    if (offered && !hasAverages)
                        r.problem(career.at,
                            QStringLiteral("«%1» se ofrece en la zona %2 pero no tiene promedios")
                                .arg(shortened(career.name))
                                .arg(z));
                    if (!offered && hasAverages)
                        r.problem(career.at,
                            QStringLiteral("«%1» tiene promedios en la zona %2, donde no tiene lugares")
                                .arg(shortened(career.name))
                                .arg(z));
                }
            out.careers << career;
        }
    }

    // A shape the reading above did not foresee is still a problem of that file, never a crash.
    template <typename Read> void guarded(Reader& r, const QString& shown, Read read)
    {
        // What the file gave before the exception stays in the Content and the caller goes on to
        // the next file. loadYaml catches its own syntax errors, so what arrives here comes from
        // reading the nodes.
        try {
            read();
        } catch (const YAML::Exception& e) {
            r.problem(
                shown, e.mark.line + 1, QStringLiteral("estructura no válida: %1").arg(QString::fromStdString(e.msg)));
        }
    }

    // Checks what a single file cannot show: ids that are unique in the whole bank, cases and
    // questions numbered apart, and references to cases that exist. The cases are gathered first,
    // so that a question can be held against the cases of all files.
    void checkBank(Reader& r, const Content& c)
    {
        QMap<int, Place> questionIds, caseIds;
        QMap<int, int> caseSubject;
        for (const Case& k : c.cases) {
            if (!k.hasId)
                continue; // already reported
            if (caseIds.contains(k.id))
                r.problem(k.at, QStringLiteral("el caso %1 ya está en %2").arg(k.id).arg(caseIds[k.id].text()));
            caseIds.insert(k.id, k.at);
            caseSubject.insert(k.id, k.subject);
        }
        QMap<int, int> perSubject;
        for (const Question& q : c.questions) {
            // Counted before the id is tested: a question without one still belongs to its
            // subject's total.
            ++perSubject[q.subject];
            if (!q.hasId)
                continue; // already reported
            if (questionIds.contains(q.id))
                r.problem(q.at, QStringLiteral("la pregunta %1 ya está en %2").arg(q.id).arg(questionIds[q.id].text()));
            // The newest place replaces the former one, so a third use of an id is reported
            // against the second.
            questionIds.insert(q.id, q.at);
            if (q.id <= 0 || q.id > 214748363)
                r.problem(q.at, QStringLiteral("id de pregunta fuera de rango: %1").arg(q.id));
            // The case has to be of the question's own subject: a question of 1251 that names a
            // case of 1252 is refused as if there were no such case. Asking contains() first keeps
            // [] from adding an entry for an unknown id.
            if (q.caseId != 0 && (!caseSubject.contains(q.caseId) || caseSubject[q.caseId] != q.subject))
                r.problem(q.at,
                    QStringLiteral("la pregunta %1 remite al caso %2, que no existe en su materia")
                        .arg(q.id)
                        .arg(q.caseId));
        }
        for (int code : subjectCodes)
            if (perSubject.value(code) < questionsPerExam && !r.unreadableFile)
                r.problems << QStringLiteral("bank/: la materia %1 tiene %2 preguntas; un examen necesita al menos %3")
                                  .arg(code)
                                  .arg(perSubject.value(code))
                                  .arg(questionsPerExam);
    }

}

int Question::correctIndex() const
{
    // load() accepts exactly one correct option, so in a loaded bank the first one found is the
    // only one; -1 is for a question that has none.
    for (int i = 0; i < options.size(); ++i)
        if (options[i].correct)
            return i;
    return -1;
}

// The base class is built before the members, so the text for what() is joined while list is still
// whole; only then is list moved into problems.
ContentError::ContentError(QStringList list)
    : std::runtime_error(list.join('\n').toStdString())
    , problems(std::move(list))
{
}

namespace {

    // Cells holding only a figure ("120", "$1 250", "45 %", "−3.5") are aligned right, so the
    // figures of a column line up.
    bool isFigure(QStringView cell)
    {
        // The whole cell has to match and hold at least one digit, so a unit («3 cm»), a fraction
        // («1/2») or a tag inside the cell leaves it as it was. The test is made on the source
        // text, before characters are turned into references.
        static const QRegularExpression figure(QStringLiteral(
            "^[\\s\\x{00A0}]*[−+-]?[\\s\\x{00A0}]*\\$?[\\s\\x{00A0}]*[0-9][0-9.,\\s\\x{00A0}]*%?[\\s\\x{00A0}]*$"));
        return figure.match(cell).hasMatch();
    }

    enum class Tag { None, Inline, Break, Table, Row, Cell };

}

// Makes the stored form in one pass: known tags are copied, other special characters escaped, and
// tables followed with the state `in`. A fault does not stop the pass, so a text comes back in any
// case and a caller has to look at problem->message before using it. A null problem drops the
// message; null pictures makes an image a fault.
QString normalizeMarkup(const QString& source, MarkupProblem* problem, bool tablesAllowed, MarkupPictures* pictures)
{
    // The patterns are matched against the text from i on, so ^ stands for the current place. Only
    // an img with src and nothing else is known; with another attribute it is no tag here and its
    // opening sign is escaped like any text.
    static const QRegularExpression img(
        QStringLiteral("^<img\\s+src\\s*=\\s*\"([^\"]*)\"\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    // No part of the path may begin with a dot or be empty, so fig/uno.svg passes while
    // ../uno.svg, /uno.svg and .uno.svg do not; uno.SVG fails too, as this pattern minds case.
    // Dots inside a name are allowed, which is why uno..svg needs the separate test for two dots.
    static const QRegularExpression pictureFile(
        QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9._-]*(/[A-Za-z0-9_-][A-Za-z0-9._-]*)*\\.svg$"));
    // None of these takes attributes, so a td with its own align is not recognised. A line break
    // matches the second branch and leaves group 2 empty, which is how it is told from the others
    // below.
    static const QRegularExpression tag(
        QStringLiteral("^<(/?)(sup|sub|b|i|u|table|tr|th|td)>|^<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression entity(QStringLiteral("^&(#[0-9]{1,7}|[A-Za-z][A-Za-z0-9]{1,30});"));
    static const QString tableOpen = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
                                                    "style=\"border-collapse: collapse\">");
    QString text = source;
    // Lines are counted by \n alone, so the pairs are reduced first. Blanks and breaks at the end
    // are dropped before they can turn into breaks of the stored text.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    while (text.endsWith('\n') || text.endsWith(' '))
        text.chop(1);

    // Where a table is being read: outside, between its rows, between the cells of a row, in a cell.
    enum class In { Text, Table, Row, Cell } in = In::Text;
    // sourceLine counts from 0 within the text, as lineIn() expects. tableCells is -1 until a
    // first row has closed, and then holds the width that the next row is compared with.
    int sourceLine = 0, tableLine = 0, rowCells = 0, tableCells = -1, rows = 0;
    QString cellName; // "td" or "th" while in a cell
    qsizetype cellStart = 0, cellOut = 0;
    bool failed = false;
    // Only the first fault is kept, with the line reached at that moment; those after it may be
    // mere consequences of a state that no longer fits the text.
    auto fail = [&](const QString& message) {
        if (problem && !failed) {
            problem->line = sourceLine;
            problem->message = message;
        }
        failed = true;
    };

    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size();) {
        const QChar ch = text.at(i);
        if (in == In::Table || in == In::Row) {
            // Between rows and cells only tags and blanks: the blanks are layout of the source.
            if (ch == '\n') {
                ++sourceLine;
                ++i;
                continue;
            }
            if (ch.isSpace()) {
                ++i;
                continue;
            }
        }
        if (ch == '<') {
            if (const auto p = img.match(QStringView(text).mid(i)); p.hasMatch()) {
                const QString written = p.captured(1);
                const QString shown = QStringLiteral("«%1»").arg(p.captured(0));
                if (in == In::Table || in == In::Row || in == In::Cell)
                    fail(QStringLiteral("una imagen no cabe dentro de una tabla (%1)").arg(shown));
                else if (!pictures)
                    fail(QStringLiteral("aquí no cabe una imagen (%1)").arg(shown));
                else if (!pictureFile.match(written).hasMatch() || written.contains(QLatin1String("..")))
                    fail(QStringLiteral("la imagen %1 debe ser un archivo .svg de esta carpeta o de una subcarpeta, "
                                        "nombrado con letras sin acento, cifras, «.», «_», «-» y «/»")
                             .arg(shown));
                else {
                    // The file itself is not looked for here; the list goes back to
                    // Reader::markup(), which does that. The stored name carries the prefix:
                    // fig/uno.svg written in a file of algebra/ is stored as algebra/fig/uno.svg.
                    pictures->found << MarkupPictures::Found { written, sourceLine };
                    out += QStringLiteral("<img src=\"%1%2\">").arg(pictures->prefix, written);
                }
                i += p.capturedLength(0);
                continue;
            }
            const auto m = tag.match(QStringView(text).mid(i));
            if (m.hasMatch()) {
                const QString name = m.captured(2).toLower();
                const bool closing = !m.captured(1).isEmpty();
                const QString written = m.captured(0).toLower();
                const Tag kind = name.isEmpty()                                  ? Tag::Break
                    : name == QLatin1String("table")                             ? Tag::Table
                    : name == QLatin1String("tr")                                ? Tag::Row
                    : name == QLatin1String("td") || name == QLatin1String("th") ? Tag::Cell
                                                                                 : Tag::Inline;
                const QString shown = QStringLiteral("«%1»").arg(m.captured(0));
                if (kind == Tag::Break || kind == Tag::Inline) {
                    if (in == In::Table || in == In::Row)
                        fail(QStringLiteral("tabla mal formada: %1 fuera de una celda").arg(shown));
                    out += kind == Tag::Break ? QStringLiteral("<br>") : written;
                } else if (!tablesAllowed) {
                    fail(QStringLiteral("aquí no cabe una tabla (%1)").arg(shown));
                } else if (in == In::Cell && !(kind == Tag::Cell && closing)) {
                    // Inside a cell the one table tag accepted is a closing td or th, so any other
                    // means that the cell was left open. The state stays at Cell and the pass goes
                    // on until such a closing tag comes.
                    fail(QStringLiteral("tabla mal formada: falta «</%1>» antes de %2").arg(cellName, shown));
                    out += written;
                } else if (kind == Tag::Table && !closing) {
                    if (in != In::Text)
                        fail(QStringLiteral("tabla mal formada: %1 dentro de otra tabla").arg(shown));
                    // A table is a block of its own: the line break that leads to it is not a line.
                    if (i > 0 && text.at(i - 1) == '\n' && out.endsWith(QLatin1String("<br>")))
                        out.chop(4);
                    out += tableOpen;
                    in = In::Table;
                    // Kept for the end of the pass, where a table that was never closed is
                    // reported at the line on which it begins.
                    tableLine = sourceLine;
                    rows = 0;
                    tableCells = -1;
                } else if (kind == Tag::Table) {
                    if (in != In::Table)
                        fail(QStringLiteral("tabla mal formada: %1 sin cerrar antes la fila o la celda").arg(shown));
                    else if (rows == 0)
                        fail(QStringLiteral("tabla mal formada: una tabla sin filas"));
                    out += written;
                    in = In::Text;
                } else if (kind == Tag::Row && !closing) {
                    if (in != In::Table)
                        fail(QStringLiteral("tabla mal formada: %1 fuera de una tabla o sin cerrar la fila anterior")
                                 .arg(shown));
                    out += written;
                    in = In::Row;
                    rowCells = 0;
                } else if (kind == Tag::Row) {
                    if (in != In::Row)
                        fail(QStringLiteral("tabla mal formada: %1 sin «<tr>» o sin cerrar la celda").arg(shown));
                    else if (rowCells == 0)
                        fail(QStringLiteral("tabla mal formada: una fila sin celdas"));
                    else if (tableCells >= 0 && rowCells != tableCells)
                        fail(QStringLiteral("tabla mal formada: una fila de %1 celdas en una tabla de %2")
                                 .arg(rowCells)
                                 .arg(tableCells));
                    // The first row sets the width: after a row of 3 cells, one of 2 is reported
                    // as 2 against 3. The width then follows the latest row, which changes no
                    // message, as only the first fault is kept.
                    tableCells = rowCells;
                    ++rows;
                    out += written;
                    in = In::Table;
                } else if (!closing) {
                    if (in != In::Row)
                        fail(QStringLiteral("tabla mal formada: %1 fuera de una fila").arg(shown));
                    // Both places are noted because the alignment is known only when the cell
                    // closes: cellStart marks its content in the source, cellOut the tag already
                    // written to out.
                    cellOut = out.size();
                    out += written;
                    cellStart = i + m.capturedLength(0);
                    cellName = name;
                    in = In::Cell;
                } else {
                    // A td whose content is a figure has its tag rewritten: the 4 characters of
                    // the plain tag at cellOut give way to the one aligned right. So a cell with
                    // «120» is aligned and one with «120 m» is not. Header cells (th) keep their
                    // tag.
                    if (in != In::Cell || name != cellName)
                        fail(QStringLiteral("tabla mal formada: %1 no cierra ninguna celda").arg(shown));
                    else if (name == QLatin1String("td") && isFigure(QStringView(text).mid(cellStart, i - cellStart)))
                        out.replace(cellOut, 4, QStringLiteral("<td align=\"right\">"));
                    out += written;
                    ++rowCells;
                    in = In::Row;
                }
                i += m.capturedLength(0);
            } else {
                if (in == In::Table || in == In::Row)
                    fail(QStringLiteral("tabla mal formada: texto fuera de una celda"));
                // A less-than sign that starts no known tag is ordinary text, as in a comparison
                // of two numbers, and is escaped; between cells it is a fault besides.
                out += QStringLiteral("&lt;");
                ++i;
            }
            continue;
        }
        if (in == In::Table || in == In::Row) {
            fail(QStringLiteral("tabla mal formada: texto fuera de una celda"));
            in = In::Cell; // read on as text; the problem is reported once
        }
        if (ch == '&') {
            const auto m = entity.match(QStringView(text).mid(i));
            // The sign in «R&D» is escaped, while one that begins a reference by name or number
            // stays as it is. Just this one character is written; those after it are copied in the
            // next turns of the loop.
            out += m.hasMatch() ? QStringLiteral("&") : QStringLiteral("&amp;");
            ++i;
            continue;
        }
        if (ch == '>') {
            out += QStringLiteral("&gt;");
            ++i;
            continue;
        }
        if (ch == '\n') {
            out += QStringLiteral("<br>");
            ++sourceLine;
            ++i;
            continue;
        }
        // HTML shows a run of blanks as one and drops those at the start of a line, so a blank
        // after another or after a break is stored as a hard space. «a», three blanks and «b»
        // become one plain space and two hard ones between the letters.
        if (ch == ' '
            && (out.endsWith(' ') || out.endsWith(QLatin1String("&nbsp;")) || out.endsWith(QLatin1String("<br>")))) {
            out += QStringLiteral("&nbsp;");
            ++i;
            continue;
        }
        char32_t cp = ch.unicode();
        qsizetype len = 1;
        // A character above U+FFFF takes two UTF-16 units; they are joined and passed over
        // together, so that it becomes one reference and not two halves.
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(ch, text.at(i + 1));
            len = 2;
        }
        // What Windows-1252 can hold is stored as it is, the rest as a decimal reference: á stays,
        // ≤ (U+2264) becomes number 8804.
        if (cp1252::canEncode(cp))
            out += text.mid(i, len);
        else
            out += QStringLiteral("&#%1;").arg(static_cast<unsigned>(cp));
        i += len;
    }
    // The text ended inside a table. The innermost piece still open is named, and sourceLine is
    // set back first because fail() takes the line from it.
    if (in != In::Text) {
        sourceLine = tableLine;
        fail(QStringLiteral("tabla mal formada: falta «%1»")
                 .arg(in == In::Cell ? QStringLiteral("</%1>").arg(cellName.isEmpty() ? QStringLiteral("td") : cellName)
                         : in == In::Row ? QStringLiteral("</tr>")
                                         : QStringLiteral("</table>")));
    }
    return out;
}

QString Content::summary() const
{
    QStringList lines;
    // Indexed by Question::level, with a mark of its own for 0; the clamp below keeps any other
    // value inside the array. The words are UTF-8 bytes, hence fromUtf8.
    static const char* levels[] = { "?", "fácil", "media", "difícil" };
    for (int code : subjectCodes) {
        // These maps are sorted by key, so options, levels and topics come out in the same order
        // on each run.
        QMap<QString, int> topics;
        QMap<int, int> byOptions, byLevel;
        int total = 0, inCases = 0;
        for (const Question& q : questions) {
            if (q.subject != code)
                continue;
            ++total;
            ++topics[q.topic];
            ++byOptions[static_cast<int>(q.options.size())];
            ++byLevel[q.level];
            if (q.caseId)
                ++inCases;
        }
        const auto passages
            = std::count_if(cases.begin(), cases.end(), [code](const Case& k) { return k.subject == code; });
        lines << QStringLiteral("Materia %1: %2 preguntas (%3 en %4 casos)")
                     .arg(code)
                     .arg(total)
                     .arg(inCases)
                     .arg(passages);
        QStringList parts;
        for (auto it = byOptions.begin(); it != byOptions.end(); ++it)
            parts << QStringLiteral("%1 con %2 opciones").arg(it.value()).arg(it.key());
        lines << QStringLiteral("  opciones: ") + parts.join(QStringLiteral(", "));
        parts.clear();
        for (auto it = byLevel.begin(); it != byLevel.end(); ++it)
            parts << QStringLiteral("%1 %2").arg(it.value()).arg(QString::fromUtf8(levels[std::clamp(it.key(), 0, 3)]));
        lines << QStringLiteral("  nivel: ") + parts.join(QStringLiteral(", "));
        for (auto it = topics.begin(); it != topics.end(); ++it)
            lines << QStringLiteral("  tema %1: %2").arg(it.key()).arg(it.value());
    }
    // Counts rows, one per career and zone, not single numbers: a career with averages in three
    // zones adds 3, though it holds 15 figures.
    std::size_t rows = 0;
    for (const Career& c : careers)
        rows += c.averages.size();
    lines << QStringLiteral("Carreras: %1, zonas: %2, promedios de admisión: %3")
                 .arg(careers.size())
                 .arg(zones.size())
                 .arg(rows);
    return lines.join('\n');
}

Content load(const QString& folder)
{
    Reader r;
    Content c;
    const QDir root(folder);
    const QDir bank(root.filePath(QStringLiteral("bank")));
    if (!bank.exists()) {
        r.problems << QStringLiteral("%1: no existe la carpeta bank/").arg(root.path());
    } else {
        QStringList files;
        QDirIterator it(bank.path(), { QStringLiteral("*.yaml"), QStringLiteral("*.yml") }, QDir::Files,
            QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        // The order in which a folder is walked is not fixed. Sorting gives the questions and the
        // problems the same order on each run, and so also settles which of two equal ids is named
        // as the earlier one.
        files.sort();
        // Set before the first file is read: readBankFile() works out each file's folder from it,
        // and markup() looks for the pictures in it.
        r.bankFolder = QDir(bank.absolutePath());
        for (const QString& f : files)
            guarded(r, root.relativeFilePath(f), [&] { readBankFile(r, f, root.relativeFilePath(f), c); });
        checkBank(r, c);
    }
    const QString careers = root.filePath(QStringLiteral("careers.yaml"));
    // Careers are read even when the bank is missing or has problems, so that one run reports on
    // both.
    if (!QFile::exists(careers))
        r.problems << QStringLiteral("%1: falta el archivo de carreras").arg(careers);
    else
        guarded(r, root.relativeFilePath(careers), [&] { readCareers(r, careers, root.relativeFilePath(careers), c); });
    // Content leaves this function only with an empty list of problems, which is why the readers
    // above may store items that are incomplete.
    if (!r.problems.isEmpty())
        throw ContentError(r.problems);
    return c;
}

}
