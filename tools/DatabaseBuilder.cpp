/*
 * Turns the checked content into two Firebird databases, main and careers, as files in a program
 * folder or as databases on a server. On the file path a database is made or copied under a
 * pending name, filled through Connection, released by the engine, validated, held by the folder
 * lock and renamed over the final name. On the server path the databases are changed in place,
 * with the bank replaced in one transaction. Both paths share Settings::current(), whose password
 * and passphrases must be ready before a database is created or a text enciphered, and both write
 * new settings to disk only after the databases are done. Engine errors leave either path as
 * BuildError, after the undo step has run.
 */
#include "DatabaseBuilder.h"

#include "Catalog.h"
#include "FileBytes.h"
#include "LabProcedures.h"
#include "Migrations.h"
#include "Schema.h"
#include "app/Variables.h"
#include "core/data/Cipher.h"
#include "core/data/Connection.h"
#include "core/data/KeptAttachments.h"
#include "core/data/SchemaVersion.h"
#include "core/settings/PassphraseCheck.h"
#include "core/settings/Settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <ibase.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// fb_interpret writes one message per call and moves p along the status vector, returning 0 at its
// end, so the loop joins the whole chain of messages into one line. The caller's vector pointer is
// not moved, because p is a copy.
QString statusText(const ISC_STATUS* status)
{
    QString text;
    char buffer[512];
    const ISC_STATUS* p = status;
    while (fb_interpret(buffer, sizeof buffer, &p))
        text += QString::fromLocal8Bit(buffer) + QLatin1Char(' ');
    return text.trimmed();
}

// Makes an SQL string literal: a quote inside is doubled, so O'Neil becomes 'O''Neil'.
// createDatabase needs this because its CREATE DATABASE statement carries the path, user and
// password as literals, not as parameters.
QString quoted(const QString& s)
{
    QString q = s;
    q.replace('\'', QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// Parameters of an attachment made through the client library directly: the settings' password,
// UTF8, and no linger (the engine closes the file at once when this attachment ends).
QByteArray attachParameters(const QByteArray& extra = {})
{
    // The block is one version byte followed by entries of a tag, a length byte and the value. The
    // version must come first, and the order of the entries after it is free.
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    auto add = [&dpb](char tag, const QByteArray& value) {
        dpb.append(tag);
        // The length is a single byte, so a value may have at most 255 bytes. That is why the
        // password below is cut after its conversion to UTF-8, counting bytes and not characters.
        dpb.append(char(value.size()));
        dpb.append(value);
    };
    add(isc_dpb_user_name, "SYSDBA");
    add(isc_dpb_password, Settings::current().databasePassword.toUtf8().left(255));
    add(isc_dpb_lc_ctype, "UTF8");
    add(isc_dpb_nolinger, {});
    // Appended as it stands: a caller's extra entries must already be in tag, length, value form,
    // as validate builds them, and must not carry a version byte of their own.
    dpb.append(extra);
    return dpb;
}

QString shownName(const QString& path) { return QFileInfo(path).fileName(); }

// One attachment through the client library, detached when it goes out of scope.
class RawAttachment {
public:
    // Either leaves an open handle or throws: DatabaseInUse when another process holds the file,
    // BuildError for other failures. The destructor does not run after a throwing constructor, so
    // nothing may be left open here.
    RawAttachment(const QString& path, const QByteArray& extra = {})
    {
        ISC_STATUS_ARRAY status {};
        const QByteArray name = QFile::encodeName(path);
        const QByteArray dpb = attachParameters(extra);
        if (isc_attach_database(status, static_cast<short>(name.size()), name.constData(), &handle,
                static_cast<short>(dpb.size()), dpb.constData())) {
            handle = 0;
            const QString text = statusText(status);
            // The kind of failure is told by the engine's English wording, compared in lower case.
            // The three phrases stand for a file held by another engine process; a text without
            // them is reported as a plain failure to open.
            const QString t = text.toLower();
            if (t.contains(QLatin1String("already opened")) || t.contains(QLatin1String("incompatible with current"))
                || t.contains(QLatin1String("lock time-out")))
                throw DatabaseInUse(QStringLiteral("%1 está abierto en otro programa (¿Oska07?). Ciérralo antes de "
                                                   "reconstruir: %2")
                                        .arg(shownName(path), text));
            throw BuildError(QStringLiteral("No se pudo abrir %1: %2").arg(path, text));
        }
    }
    ~RawAttachment() { detach(); }
    RawAttachment(const RawAttachment&) = delete;
    RawAttachment& operator=(const RawAttachment&) = delete;

    // May be called more than once: release() detaches explicitly and the destructor then calls
    // this again, which does nothing because handle is 0. The status is not looked at, so nothing
    // is thrown from the destructor.
    void detach()
    {
        if (!handle)
            return;
        ISC_STATUS_ARRAY status {};
        isc_detach_database(status, &handle);
        handle = 0;
    }

    // 0 means not attached. validate passes its address to the client library to ask for the error
    // counts.
    isc_db_handle handle = 0;
};

// The file's mode, owner and group given to `path` (as far as the user may), so that a replaced
// database stays usable by the same accounts.
void matchOwnership(const QString& like, const QString& path)
{
    struct stat st { };
    const QByteArray from = QFile::encodeName(like);
    const QByteArray to = QFile::encodeName(path);
    if (::stat(from.constData(), &st) != 0)
        return;
    // Giving a file to another owner usually needs root. When that is refused, the second call
    // passes -1 as the user, which leaves the owner alone and changes just the group. The mode is
    // set last because chown can clear the set-user-ID and set-group-ID bits, and 07777 keeps the
    // permission bits without the file type.
    if (::chown(to.constData(), st.st_uid, st.st_gid) != 0)
        (void)!::chown(to.constData(), static_cast<uid_t>(-1), st.st_gid);
    ::chmod(to.constData(), st.st_mode & 07777);
}

// Serves files and folders alike: the caller gives the open flags, and O_DIRECTORY is added for a
// folder. fsync works on a read-only descriptor, so nothing needs to be opened for writing.
void syncPath(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        throw BuildError(
            QStringLiteral("No se pudo abrir %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    const bool ok = ::fsync(fd) == 0;
    // Kept before close, which may set errno to something else and so hide why fsync failed.
    const int err = errno;
    ::close(fd);
    if (!ok)
        throw BuildError(QStringLiteral("No se pudo escribir en disco %1: %2")
                             .arg(path, QString::fromLocal8Bit(std::strerror(err))));
}

// Copies `from` into the new file `to`, with the same mode, owner and group, and flushes it to disk.
void copyDatabaseFile(const QString& from, const QString& to)
{
    // Reads errno at the moment it is called, so errno must still hold the error of the failed
    // step at that point.
    const auto failure = [&](const QString& what) {
        return BuildError(QStringLiteral("No se pudo copiar %1 a %2 (%3): %4")
                              .arg(from, to, what, QString::fromLocal8Bit(std::strerror(errno))));
    };
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        throw failure(QStringLiteral("lectura"));
    struct stat st { };
    ::fstat(in, &st);
    // O_EXCL makes the copy fail if the target already exists, so no file is ever written over
    // here. Mode 0600 keeps the student data closed to other accounts until matchOwnership gives
    // the copy the original's rights at the end.
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        ::close(in);
        throw failure(QStringLiteral("creación"));
    }
    const bool ok = copyBytesSynced(in, out);
    const int err = errno;
    ::close(in);
    ::close(out);
    // The two closes may have changed errno; it is put back so that failure() reports the error of
    // the copying itself.
    errno = err;
    if (!ok)
        throw failure(QStringLiteral("escritura"));
    matchOwnership(from, to);
}

// Moves the finished `from` over `to` in one step (same folder), and makes the move last.
void moveIntoPlace(const QString& from, const QString& to)
{
    // The contents must reach the disk before the rename. In the other order a power cut could
    // leave the final name on a file whose pages were never written, with the old database already
    // gone.
    syncPath(from, O_RDONLY);
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw BuildError(
            QStringLiteral("No se pudo mover %1 a %2: %3").arg(from, to, QString::fromLocal8Bit(std::strerror(errno))));
    // A rename changes the folder's entries and not the file, so the folder is flushed too; until
    // then a power cut could bring the old entry back.
    syncPath(QFileInfo(to).absolutePath(), O_RDONLY | O_DIRECTORY);
}

// A database file being written beside its final name: removed unless it was moved into place.
class PendingFile {
public:
    // The pending name is the final one plus ".new": main.fdb would be written as main.fdb.new in
    // the same folder, which is what lets moveIntoPlace use a plain rename.
    explicit PendingFile(QString folder, const char* finalName)
        : name(QString::fromLatin1(finalName) + QStringLiteral(".new"))
        , path(QDir(folder).filePath(name))
    {
        discard(); // what an interrupted build left
    }
    // moved may be set only after moveIntoPlace has returned. An exception at any step before that
    // leaves it false, and the unfinished file is deleted while the old database stays under its
    // name.
    ~PendingFile()
    {
        if (!moved)
            discard();
    }
    void discard()
    {
        if (!QFileInfo::exists(path))
            return;
        // The engine is made to close the file before it is deleted. A leftover too damaged to
        // attach to gives a BuildError, which does not matter here since the file is removed
        // anyway.
        try {
            DatabaseBuilder::release(path);
        } catch (const BuildError&) {
        }
        QFile::remove(path);
    }
    // Must stay declared before path: members are initialized in the order of their declaration,
    // and path is built from name.
    const QString name; // as Connection takes it
    const QString path;
    bool moved = false;
};

using catalog::hasColumn;
using catalog::hasDomain;
using catalog::hasFunction;
using catalog::hasIndex;
using catalog::hasRelation;

using schema::indexName;

// Creates whatever the schema lists and the database lacks; commits each definition on its own.
void ensureMainSchema(Connection& db, const DatabaseBuilder::Log& log)
{
    // Each definition is created after a look in the catalogue, so the function can run on an
    // empty database, where it makes everything, and on an existing one, where it fills the gaps.
    // The order counts: columns are added once their tables exist, and indexes come after both
    // since they may cover an added column. Firebird applies a definition at commit, which is why
    // the commits stand between the steps.
    if (!hasDomain(db, "DM_INTEGER")) {
        db.execute(schema::domainDefinition());
        db.commit();
    }
    for (const auto& t : schema::mainTables())
        if (!hasRelation(db, t.name)) {
            db.execute(t.create);
            db.commit();
            log(QStringLiteral("  tabla %1 creada").arg(t.name));
        }
    for (const auto& c : schema::addedColumns())
        if (!hasColumn(db, c.table, c.name)) {
            db.execute(QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(c.table, c.name, c.type));
            db.commit();
            log(QStringLiteral("  columna %1.%2 añadida").arg(c.table, c.name));
        }
    for (const auto& ix : schema::mainIndexes())
        if (!hasIndex(db, indexName(ix))) {
            db.execute(ix);
            db.commit();
        }
    migrations::ensureSequences(db);
    const QStringList functions = schema::externalFunctions();
    // The function's name is the fourth word of its definition, as in DECLARE EXTERNAL FUNCTION
    // NALEAT2. section counts single spaces, so a doubled space among the first words would shift
    // the count and the lookup would use a wrong name.
    for (const auto& f : functions)
        if (!hasFunction(db, f.section(' ', 3, 3))) {
            db.execute(f);
            db.commit();
        }
    // Run without a look in the catalogue, on new and existing databases alike, so the statement
    // must work whether or not the procedure is already there. It comes after the functions, which
    // are declared and committed by then.
    db.execute(schema::procedureDefinition());
    db.commit();
    // Written anew like the procedure; a view altered in place keeps the rights granted on it.
    for (const auto& v : schema::reportViews()) {
        db.execute(v.create);
        db.commit();
    }
}

// Every id generator at its table's highest id (0 for an empty table), so that the next id is that
// id + 1. The values are integers read from the tables.
void setSequencesFromTables(Connection& db)
{
    for (const auto& sequence : schema::mainSequences()) {
        // COALESCE turns the null that MAX gives for an empty table into 0. With ids 3, 7 and 12
        // the sequence restarts with 12 and the next row gets 13.
        const ResultSet highest
            = db.query(QStringLiteral("SELECT COALESCE(MAX(%1), 0) AS H FROM %2").arg(sequence.column, sequence.table));
        const qint64 value = highest.value(0, QStringLiteral("H")).toLongLong();
        db.execute(QStringLiteral("ALTER SEQUENCE %1 RESTART WITH %2").arg(sequence.name).arg(value));
        db.commit();
    }
}

// A question's work and review rows hold the ids of what they show, and the view reads the texts from
// the bank by them. Before the bank is replaced, the rows that hold no texts take a copy of theirs: an
// exam continued or reviewed after the rebuild shows what it showed, whatever the new bank holds.
void keepShownTexts(Connection& db)
{
    // Must run before the bank's rows are deleted, because the subqueries read them by id. The
    // texts are copied in the form the bank stores them, still enciphered, so they stay readable
    // with the same passphrases. An id that the bank lacks gives null.
    for (const char* table : { "ADM_EXAMENESDETALLE", "ADM_EXAMENESDETALLE2" }) {
        QStringList sets { QStringLiteral("DEX_TEXTOPREGUNTA = (SELECT REA_TEXTOPREGUNTA FROM ADM_REACTIVOS WHERE "
                                          "REA_ID = D.DEX_REACTIVO)"),
            QStringLiteral("DEX_CASO_CONTENIDO = COALESCE(D.DEX_CASO_CONTENIDO, (SELECT CAS_CONTENIDO FROM ADM_CASOS "
                           "WHERE CAS_ID = D.DEX_CASO))") };
        // One assignment per option place: for A, DEX_OPCA_TEXTO takes the DRE_TEXTO of the row
        // whose DRE_ID is in DEX_OPCA_ID. COALESCE leaves a text that is already there as it is.
        for (const char letter : { 'A', 'B', 'C', 'D', 'E' })
            sets << QStringLiteral("DEX_OPC%1_TEXTO = COALESCE(D.DEX_OPC%1_TEXTO, (SELECT DRE_TEXTO FROM "
                                   "ADM_DETREACTIVO WHERE DRE_ID = D.DEX_OPC%1_ID))")
                        .arg(QLatin1Char(letter));
        // Rows that already hold a question text are passed over. This matters on the second
        // rebuild: their ids may by then stand for other questions, and copying again would
        // replace what the student was shown.
        db.execute(QStringLiteral("UPDATE %1 D SET %2 WHERE D.DEX_NOPC > 0 AND D.DEX_TEXTOPREGUNTA IS NULL")
                       .arg(QLatin1String(table), sets.join(QStringLiteral(", "))));
    }
}

// Writes the check values, pictures, cases, questions and options, enciphered with the passphrases
// of s. It expects the bank tables to be empty, since it deletes nothing but the check values. It
// does not commit, which lets serverMain keep the deletes and these inserts in one transaction.
void insertBank(Connection& db, const content::Content& c, const Settings& s)
{
    using cipher::Kind;
    // What the program checks its settings against before anyone logs in.
    db.execute(QStringLiteral("DELETE FROM ADM_COMPROBACION"));
    for (const auto& [name, value] : passphrase_check::values(s))
        db.append("ADM_COMPROBACION", { { "COM_NOMBRE", name }, { "COM_VALOR", value } });
    // The pictures are stored as they are: a drawing tells no more than the screen shows.
    for (const auto& p : c.pictures)
        db.append("ADM_IMAGENES", { { "IMG_NOMBRE", p.name }, { "IMG_SVG", p.svg } });
    // Passages and options use Twofish and questions and explanations use DES, with a separate
    // passphrase for passages, questions and options. A reader must use the same pair for the same
    // column. The enciphered bytes are stored as Latin-1 text, one character for each byte.
    for (const auto& k : c.cases)
        db.append("ADM_CASOS",
            { { "CAS_ID", k.id }, { "CAS_MATERIA", k.subject },
                { "CAS_CONTENIDO",
                    QString::fromLatin1(cipher::encode_text(s.casePassphrase, Kind::Twofish, k.text)) } });
    for (const auto& q : c.questions) {
        const int correct = q.correctIndex();
        // REA_RESPUESTACORRECTA holds the DRE_ID of the correct option, so its formula must stay
        // the same as the one in the option loop below. For question 512 with the third option
        // correct, correctIndex is 2 and the value is 5120 + 2 + 1 = 5123. A caseId of 0, no
        // passage, is stored as a null of integer type and not as 0.
        db.append("ADM_REACTIVOS",
            { { "REA_ID", q.id }, { "REA_MATERIA", q.subject },
                { "REA_TEXTOPREGUNTA",
                    QString::fromLatin1(cipher::encode_text(s.questionPassphrase, Kind::Des, q.text)) },
                { "REA_CASO", q.caseId ? QVariant(q.caseId) : QVariant(QMetaType(QMetaType::Int)) },
                { "REA_RESPUESTACORRECTA", q.id * 10 + correct + 1 }, { "REA_TEMA", q.topic }, { "REA_NIVEL", q.level },
                { "REA_EXPLICACION",
                    QString::fromLatin1(cipher::encode_text(s.questionPassphrase, Kind::Des, q.explanation)) } });
        // Option ids are the question's id times ten plus the place counted from 1. Question 512
        // can use 5121 to 5130 and question 513 starts at 5131, so ids stay unique with up to ten
        // options; an eleventh would take an id of the next question.
        for (int i = 0; i < q.options.size(); ++i)
            db.append("ADM_DETREACTIVO",
                { { "DRE_ID", q.id * 10 + i + 1 },
                    { "DRE_TEXTO",
                        QString::fromLatin1(
                            cipher::encode_text(s.optionPassphrase, Kind::Twofish, q.options[i].text)) },
                    { "DRE_REACTIVO", q.id } });
    }
}

// Writes one row for each pair of zone and career that has averages, going through the zones
// first. The rows are numbered as they are written: with two zones and three careers, one of them
// without averages in the second zone, the ids are 1 to 5 with no gap.
void insertAdmissionData(Connection& db, const content::Content& c)
{
    for (const auto& z : c.zones)
        db.append("ADM_REGIONES", { { "REG_ID", z.id }, { "REG_NOMBRE", z.name } });
    int id = 0;
    for (const auto& z : c.zones)
        for (const auto& career : c.careers) {
            const auto it = career.averages.find(z.id);
            if (it == career.averages.end())
                continue;
            // The order of the five figures is fixed by Career::averages: analytical, mathematics,
            // reading, language, global. The columns below take them by position, so a change of
            // order there must be made here too.
            const auto& v = it->second;
            db.append("ADM_CALIFICACIONESDECARRERAS",
                { { "CALCAR_ID", ++id }, { "CALCAR_REGION", z.id }, { "CALCAR_AREAS", career.area },
                    { "CALCAR_NOMBRE", career.name }, { "CALCAR_RM", v[0] }, { "CALCAR_MAT", v[1] },
                    { "CALCAR_RV", v[2] }, { "CALCAR_ESP", v[3] }, { "CALCAR_GLOBAL", v[4] } });
        }
}

// Works like ensureMainSchema, tables before the indexes on them, and can be repeated: on a new
// database it creates all of it, and on the server's existing one just what is missing.
void ensureCareersSchema(Connection& db)
{
    for (const auto& t : schema::careersTables())
        if (!hasRelation(db, t.name)) {
            db.execute(t.create);
            db.commit();
        }
    for (const auto& ix : schema::careersIndexes())
        if (!hasIndex(db, indexName(ix))) {
            db.execute(ix);
            db.commit();
        }
}

// Fills the zones and careers, numbering careers from 1 in the order of the content. The tables
// must be empty beforehand: createCareers works on a new file, and serverCareers deletes the rows
// first.
void insertCareers(Connection& db, const content::Content& content)
{
    for (const auto& z : content.zones)
        db.append("CARR_ZONAS", { { "ZON_ID", z.id }, { "ZON_NOMBRE", z.name }, { "ZON_CORTO", z.shortName } });
    int id = 0;
    for (const auto& c : content.careers) {
        Values v { { "CARR_ID", ++id }, { "CARR_NOMBRE", c.name }, { "CARR_AREA", c.area } };
        // The column number is the array position plus one: places[0] goes to CARR_OF_ZONA1 and
        // applicants[4] to CARR_DE_ZONA5. It is not looked up among the zones' ids, unlike the
        // averages, which are kept by zone id.
        for (int z = 0; z < 5; ++z)
            v << qMakePair(QStringLiteral("CARR_OF_ZONA%1").arg(z + 1), QVariant(c.places[z]));
        for (int z = 0; z < 5; ++z)
            v << qMakePair(QStringLiteral("CARR_DE_ZONA%1").arg(z + 1), QVariant(c.applicants[z]));
        db.append("CARRERAS", v);
    }
    // Ends the caller's transaction as well: on the server, the deletion of the old careers
    // becomes final together with these new rows.
    db.commit();
}

// The engine keeps the file open a while after the last detach, so the program's connect on every
// action does not pay for opening the file each time. Set on the file being built, which is then
// released before it is moved into place.
void setLinger(const QString& databaseFile)
{
    // The setting is kept in the database and counted in seconds. It must be made before the
    // caller's release(), whose attachment asks for no linger; otherwise the engine could still
    // hold the file during validation and the move.
    Connection db(databaseFile);
    db.connect();
    db.execute("ALTER DATABASE SET LINGER TO 60");
    db.disconnect();
}

// A program killed in the middle of an exam can leave the work tables with damaged rows or index
// pages. They hold copies of the bank's rows and nothing of the students, so when the copy being
// refreshed does not validate, they are made anew (every exam in progress is left) and the copy is
// validated again; damage anywhere else stops the build with what to do.
void validateSweepingWorkTables(const PendingFile& pending, const DatabaseBuilder::Log& log)
{
    // In the usual case the first validation passes and nothing is changed. Otherwise the work
    // tables are dropped and made again in the pending copy, so a second failure leaves the
    // original database as it was.
    try {
        DatabaseBuilder::validate(pending.path);
        return;
    } catch (const BuildError& first) {
        log(QStringLiteral("  %1; se vacían las tablas de trabajo (exámenes sin calificar, sin datos de los "
                           "estudiantes) y se valida de nuevo")
                .arg(QString::fromUtf8(first.what())));
    }
    {
        Connection db(pending.name);
        db.connect();
        for (const QString& table : schema::workTables())
            if (hasRelation(db, table)) {
                db.execute(QStringLiteral("DROP TABLE %1").arg(table));
                db.commit();
            }
        // Makes the dropped tables again, with their indexes. The empty log keeps them from being
        // announced as new tables.
        ensureMainSchema(db, [](const QString&) {});
        db.disconnect();
    }
    // Validation needs the file to itself and on disk as it will be moved, so the engine must let
    // go of it after the repair.
    DatabaseBuilder::release(pending.path);
    try {
        DatabaseBuilder::validate(pending.path);
    } catch (const BuildError& e) {
        throw BuildError(QStringLiteral("%1, también fuera de las tablas de trabajo. No se cambió nada: %2 sigue como "
                                        "estaba. Recupera %2 (con su oska07.ini) de la copia de respaldo más reciente "
                                        "(carpeta respaldo-…), o haz una copia de %2 y pide ayuda a quien mantiene el "
                                        "programa antes de que los estudiantes lo usen.")
                             .arg(QString::fromUtf8(e.what()), QLatin1String(Connection::mainDatabase)));
    }
    log(QStringLiteral("  tablas de trabajo rehechas; la copia es válida"));
}

// Connection takes a database by name, so the folder is set through Variables::AppFolder first,
// and it stays set after the return. A database without the accounts table counts as having 0
// accounts.
int accountCount(const QString& folder)
{
    Variables::AppFolder = QDir(folder).absolutePath() + QLatin1Char('/');
    Connection db(Connection::mainDatabase);
    db.connect();
    const int n
        = hasRelation(db, "ADM_USUARIOS") ? db.query("SELECT COUNT(*) AS N FROM ADM_USUARIOS").integer(0, "N") : 0;
    db.disconnect();
    return n;
}

}

namespace {

// Runs `work`; when it fails, `undo` takes back what it made, and an engine failure goes on as the
// build's own error.
template <typename Work, typename Undo> void undoingOnFailure(Work work, Undo undo)
{
    // An exception that is not a DbError, such as a BuildError with its own message, goes on
    // unchanged after undo. undo must not throw, because its exception would take the place of the
    // one that tells what went wrong.
    try {
        work();
    } catch (const DbError& e) {
        undo();
        throw BuildError(e.userMessage + QStringLiteral("\n") + e.details);
    } catch (...) {
        undo();
        throw;
    }
}

}

// Both folders are made absolute, so a later change of working directory does not move them.
// settingsFolder falls back on folder, which must therefore be initialized before it.
DatabaseBuilder::DatabaseBuilder(QString programFolder, Log logger, const QString& settingsAt)
    : folder(QDir(programFolder).absolutePath())
    , settingsFolder(settingsAt.isEmpty() ? folder : QDir(settingsAt).absolutePath())
    , log(std::move(logger))
{
    Variables::AppFolder = folder + QLatin1Char('/');
}

void DatabaseBuilder::createDatabase(const QString& path, const QString& password, const QString& user)
{
    ISC_STATUS_ARRAY status {};
    isc_db_handle dbHandle = 0;
    isc_tr_handle trHandle = 0;
    // The three values go in through one arg call, which replaces the numbered places in a single
    // pass. A password that contains "%3" is therefore kept as typed and not filled with the
    // user's name.
    const QByteArray sql
        = QStringLiteral("CREATE DATABASE %1 USER %3 PASSWORD %2 PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8")
              .arg(quoted(path), quoted(password), quoted(user))
              .toUtf8();
    // CREATE DATABASE runs with no attachment open: the handle goes in as 0 and comes back
    // attached to the new database, so it has to be detached below. The length 0 says that the
    // statement ends at its null byte, and 3 is the SQL dialect.
    if (isc_dsql_execute_immediate(status, &dbHandle, &trHandle, 0, sql.constData(), 3, nullptr))
        throw BuildError(QStringLiteral("No se pudo crear %1: %2").arg(path, statusText(status)));
    isc_detach_database(status, &dbHandle);
}

// Gets the engine to close the file, in two steps: the idle attachments this process keeps are
// dropped, then a short attachment without linger is opened and ended. Attaching is also a test,
// since it throws DatabaseInUse when another program has the file. Callers need this before
// copying, validating, renaming or deleting it.
void DatabaseBuilder::release(const QString& path)
{
    kept_attachments::releaseIdle(std::chrono::milliseconds(0));
    RawAttachment attachment(path);
    attachment.detach();
}

void DatabaseBuilder::validate(const QString& path)
{
    // What gfix -v -full -n checks: page structure, every record and blob, indexes, transactions.
    QByteArray verify;
    // One more entry for the parameter block: tag, length 1 and a byte of flags. The engine does
    // the checking while it attaches, and isc_dpb_no_update makes it report damage without
    // repairing it.
    verify.append(char(isc_dpb_verify));
    verify.append(char(1));
    verify.append(char(isc_dpb_pages | isc_dpb_records | isc_dpb_indices | isc_dpb_transactions | isc_dpb_no_update));
    RawAttachment attachment(path, verify);
    static const struct {
        char item;
        const char* what;
    } kinds[] = {
        { isc_info_page_errors, "de páginas" },
        { isc_info_record_errors, "de registros" },
        { isc_info_bpage_errors, "de páginas de blobs" },
        { isc_info_dpage_errors, "de páginas de datos" },
        { isc_info_ipage_errors, "de páginas de índices" },
        { isc_info_ppage_errors, "de páginas de punteros" },
        { isc_info_tpage_errors, "de páginas de transacciones" },
    };
    // The request is a list of item codes closed by isc_info_end. It is sent over the attachment
    // that did the checking, which is the one that holds the counts.
    QByteArray items;
    for (const auto& k : kinds)
        items.append(k.item);
    items.append(char(isc_info_end));
    char buffer[512] {};
    ISC_STATUS_ARRAY status {};
    if (isc_database_info(
            status, &attachment.handle, static_cast<short>(items.size()), items.constData(), sizeof buffer, buffer))
        throw BuildError(QStringLiteral("No se pudo validar %1: %2").arg(path, statusText(status)));
    QStringList errors;
    // The reply is a run of entries: an item byte, a length of two bytes with the low one first,
    // and the value in that many bytes. For the item isc_info_record_errors, the bytes 4 0 and
    // then 3 0 0 0 mean length 4 and value 3, giving "3 errores de registros". Counts of 0 are
    // left out. isc_info_end closes the reply, and isc_info_truncated means that the buffer was
    // too small for the rest.
    for (const char* p = buffer; p < buffer + sizeof buffer && *p != isc_info_end;) {
        const char item = *p++;
        if (item == isc_info_truncated)
            break;
        const short length = static_cast<short>(isc_vax_integer(p, 2));
        p += 2;
        const ISC_LONG value = isc_vax_integer(p, length);
        p += length;
        for (const auto& k : kinds)
            if (k.item == item && value > 0)
                errors << QStringLiteral("%1 errores %2").arg(value).arg(QString::fromUtf8(k.what));
    }
    if (!errors.isEmpty())
        throw BuildError(
            QStringLiteral("La validación de %1 encontró %2").arg(shownName(path), errors.join(QStringLiteral(", "))));
}

// Ends with usable settings in Settings::current() or throws. Settings that load are taken; a file
// that exists but does not load stops the build, so that it is not replaced by new keys; with no
// file, new settings are generated unless the main database already has accounts that depend on
// the lost ones.
void DatabaseBuilder::prepareSettings()
{
    Settings s;
    QString error;
    // Loaded into a local object, so a failed load leaves the current settings untouched.
    if (Settings::load(settingsFolder, s, &error)) {
        Settings::current() = s;
        return;
    }
    if (QFile::exists(QDir(settingsFolder).filePath(Settings::fileName)))
        throw BuildError(error);
    if (QFile::exists(QDir(folder).filePath(Connection::mainDatabase)) && accountCount(folder) > 0)
        throw BuildError(
            QStringLiteral("%1 tiene cuentas de estudiantes pero falta %2 con sus claves: recupera ese archivo "
                           "antes de reconstruir, o las cuentas ya no podrán entrar.")
                .arg(Connection::mainDatabase, Settings::fileName));
    // Written once the databases they encipher are in place (saveSettings at the end of the build).
    Settings::current() = Settings::generate();
    // When the settings are kept apart from the databases, they have to say where the databases
    // are; when both share a folder, the field is left as generated.
    if (settingsFolder != folder)
        Settings::current().databaseFolder = folder;
    // madeSettings tells undo to forget these settings if the build fails, while settingsToWrite
    // asks for them to be saved at its end.
    madeSettings = true;
    settingsToWrite = true;
}

// For settings that the caller has changed: the next build writes them even though they were
// loaded and not generated.
void DatabaseBuilder::keepSettingsChanges() { settingsToWrite = true; }

// settingsToWrite is cleared only after a successful save. A failure throws, and inside build()
// that sets off the undo step.
void DatabaseBuilder::saveSettings()
{
    QString error;
    if (!Settings::current().save(settingsFolder, &error))
        throw BuildError(QStringLiteral("No se pudo escribir %1: %2").arg(QLatin1String(Settings::fileName), error));
    if (madeSettings)
        log(QStringLiteral("Configuración nueva: %1").arg(QDir(settingsFolder).filePath(Settings::fileName)));
    settingsToWrite = false;
}

// The returned function holds this, so it must not be used after the builder is gone. If the log
// file cannot be opened, the line still reaches the output and the build goes on.
std::function<void(const QString&)> DatabaseBuilder::report() const
{
    // What the school must hear of goes to the output and to the folder's log, where it stays.
    return [this](const QString& line) {
        log(line);
        QFile file(QDir(folder).filePath(QStringLiteral("oska07.log")));
        if (file.open(QIODevice::Append | QIODevice::Text))
            file.write(QStringLiteral("%1 oskadb: %2\n")
                           .arg(QDateTime::currentDateTime().toString(Qt::ISODate), line)
                           .toUtf8());
    };
}

void DatabaseBuilder::holdDatabases()
{
    QString refusal;
    if (!folder_lock::holdDatabases(lock, &refusal))
        throw DatabaseInUse(refusal);
}

// hold can fail in two ways: busy is set when another program has the file, and otherwise
// openError tells why it could not be opened. In both cases the throw comes before the rename, so
// the old database keeps its name.
void DatabaseBuilder::holdBeforeMove(const QString& pendingPath)
{
    // The new file is held before it takes the old one's name, so that a program starting after the
    // rename waits for the build to end instead of finding the file free.
    if (!lock.hold(pendingPath))
        throw BuildError(lock.busy ? folder_lock::toolRefusal(pendingPath, *lock.busy)
                                   : folder_lock::openRefusal(pendingPath, lock.openError));
}

void DatabaseBuilder::build(const content::Content& content)
{
    // No other program, of any account, works on the folder's databases until both are replaced.
    Variables::AppFolder = folder + QLatin1Char('/');
    holdDatabases();
    // Lets go of the lock on return and on exceptions alike. The undo step runs inside the guarded
    // scope, so files are still held while they are being removed.
    const auto letGo = qScopeGuard([this] { lock.release(); });
    // The files are validated and replaced: nothing of this process may hold them open.
    const kept_attachments::NoneKept noneKept;
    if (!Settings::current().complete())
        prepareSettings();
    // Takes back just the databases that did not exist before this build, which are the ones
    // listed in made. A main database that was refreshed is not listed: deleting it would lose the
    // students' accounts. Settings generated here are dropped too, since the databases that used
    // them are gone.
    const auto undo = [this] {
        for (const QString& path : made) {
            try {
                release(path);
            } catch (const BuildError&) {
            }
            QFile::remove(path);
        }
        made.clear();
        if (madeSettings) {
            Settings::current() = Settings();
            madeSettings = false;
            settingsToWrite = false;
        }
    };
    undoingOnFailure(
        [&] {
            if (QFile::exists(QDir(folder).filePath(Connection::mainDatabase)))
                refreshMain(content);
            else
                createMain(content);
            createCareers(content);
            // Saved inside the guarded work: if the settings cannot be written, the databases just
            // created are removed, because without those settings nobody could read them.
            if (settingsToWrite)
                saveSettings();
        },
        undo);
    // From here the new databases and settings are final. Clearing the lists keeps a failure in a
    // later build() on the same object from deleting them.
    made.clear();
    madeSettings = false;
}

// Makes the main database from nothing in a pending file. The inner block ends the Connection
// before linger is set and the file released, since an open attachment would keep the engine on
// the file.
void DatabaseBuilder::createMain(const content::Content& content)
{
    const QString finalName = QDir(folder).filePath(Connection::mainDatabase);
    PendingFile pending(folder, Connection::mainDatabase);
    createDatabase(pending.path, Settings::current().databasePassword);
    {
        Connection db(pending.name);
        db.connect();
        ensureMainSchema(db, [](const QString&) {});
        migrations::ensureUniqueLogin(db);
        setSequencesFromTables(db);
        // ensureMainSchema has just made the tables in their present form, so the steps are
        // recorded as done and a later refresh does not apply them again.
        migrations::recordAll(db, migrations::mainSteps());
        insertBank(db, content, Settings::current());
        insertAdmissionData(db, content);
        db.disconnect();
    }
    setLinger(pending.name);
    release(pending.path);
    validate(pending.path);
    // The order of these last steps matters: the file is held, renamed and marked as moved, and
    // only then listed in made, so that undo looks for it under its final name.
    holdBeforeMove(pending.path);
    moveIntoPlace(pending.path, finalName);
    pending.moved = true;
    made << finalName;
    log(QStringLiteral("%1 creado").arg(finalName));
}

void DatabaseBuilder::refreshMain(const content::Content& content)
{
    // The original is only read: the work is done on a copy that replaces it when it is whole.
    const QString finalName = QDir(folder).filePath(Connection::mainDatabase);
    // The copy is made byte by byte, so the engine must have written and closed the file first. If
    // another program is using it, this throws before anything has been made.
    release(finalName);
    PendingFile pending(folder, Connection::mainDatabase);
    copyDatabaseFile(finalName, pending.path);
    // RDB$DATABASE has exactly one row, so the three counts come back as a single row. They are
    // taken before and after the bank is replaced, to show that no account, exam or answer was
    // lost.
    const auto studentRows = [](Connection& db) {
        return db.query("SELECT (SELECT COUNT(*) FROM ADM_USUARIOS) AS U, (SELECT COUNT(*) FROM ADM_EXAMENES) AS E, "
                        "(SELECT COUNT(*) FROM ADM_RESPUESTAS) AS R FROM RDB$DATABASE");
    };
    int accounts = 0, exams = 0, answered = 0;
    {
        Connection db(pending.name);
        db.connect();
        // Steps of later versions first, each named in the log; then whatever else the tables lack.
        const int found = schema_version::read(db);
        // A database from a later version may hold things this tool does not know, so it is
        // refused before any step touches the copy.
        if (found > schema_version::main)
            throw BuildError(QStringLiteral("%1 es de una versión más nueva de OSKA (versión %2; esta herramienta "
                                            "conoce hasta la %3): no se modificó.")
                                 .arg(Connection::mainDatabase)
                                 .arg(found)
                                 .arg(schema_version::main));
        for (const QString& step : migrations::bringForward(db, found, migrations::mainSteps(), report()))
            log(QStringLiteral("  versión %1").arg(step));
        ensureMainSchema(db, log);
        // The bank is enciphered anew with the settings' passphrases: settings that are not this
        // database's would leave every stored key unmatched.
        if (const QStringList wrong = passphrase_check::mismatches(db, Settings::current()); !wrong.isEmpty())
            throw BuildError(passphrase_check::notice(wrong) + QStringLiteral(" No se modificó nada."));
        const ResultSet before = studentRows(db);
        accounts = before.integer(0, "U");
        exams = before.integer(0, "E");
        answered = before.integer(0, "R");
        // This has to stand between the first count and the deletes: the work rows take their
        // texts from the old bank while it is still there.
        keepShownTexts(db);
        // Rows that point to others go first: options before questions, questions before cases.
        // The accounts, exams and answers are not in the list.
        for (const char* table : { "ADM_DETREACTIVO", "ADM_REACTIVOS", "ADM_CASOS", "ADM_IMAGENES",
                 "ADM_CALIFICACIONESDECARRERAS", "ADM_REGIONES" })
            db.execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        insertBank(db, content, Settings::current());
        insertAdmissionData(db, content);
        db.commit();
        setSequencesFromTables(db);
        // The second count is made over a new connection, so it sees what was committed and not
        // what the old transaction held.
        db.disconnect();
        db.connect();
        const ResultSet after = studentRows(db);
        db.disconnect();
        // Throwing here leaves the original in place: the pending copy has not been moved, and its
        // destructor deletes it.
        if (after.integer(0, "U") != accounts || after.integer(0, "E") != exams || after.integer(0, "R") != answered)
            throw BuildError(QStringLiteral("La copia de %1 no conserva las cuentas, los exámenes y las respuestas; "
                                            "no se reemplazó.")
                                 .arg(Connection::mainDatabase));
    }
    setLinger(pending.name);
    release(pending.path);
    validateSweepingWorkTables(pending, log);
    holdBeforeMove(pending.path);
    moveIntoPlace(pending.path, finalName);
    pending.moved = true;
    log(QStringLiteral("%1 actualizado (cuentas conservadas: %2; exámenes conservados: %3; respuestas conservadas: %4)")
            .arg(finalName)
            .arg(accounts)
            .arg(exams)
            .arg(answered));
}

// The careers database is always made from nothing, even when one exists, because all that is put
// in it comes from the content. The old file is replaced at the very end, by the rename.
void DatabaseBuilder::createCareers(const content::Content& content)
{
    const QString finalName = QDir(folder).filePath(Connection::careersDatabase);
    const bool replacing = QFileInfo::exists(finalName);
    PendingFile pending(folder, Connection::careersDatabase);
    createDatabase(pending.path, Settings::current().databasePassword);
    // A new file belongs to the account that runs the build, so it takes the old one's owner,
    // group and mode before it replaces it.
    if (replacing)
        matchOwnership(finalName, pending.path);
    {
        Connection db(pending.name);
        db.connect();
        ensureCareersSchema(db);
        migrations::recordAll(db, migrations::careersSteps());
        insertCareers(db, content);
        db.disconnect();
    }
    setLinger(pending.name);
    release(pending.path);
    validate(pending.path);
    if (replacing) {
        // The old file, damaged or not, must not stay open in this process once it is replaced.
        try {
            // A careers file in use by another program stops the build, while one that cannot be
            // opened for another reason is simply replaced. The DatabaseInUse handler must stay
            // first so that this case is passed on and not swallowed.
            release(finalName);
        } catch (const DatabaseInUse&) {
            throw;
        } catch (const BuildError&) {
        }
    }
    holdBeforeMove(pending.path);
    moveIntoPlace(pending.path, finalName);
    pending.moved = true;
    // Listed for undo only when there was no file before. After a replacement the old file is
    // gone, so undo must leave the new one where it is.
    if (!replacing)
        made << finalName;
    log(QStringLiteral("%1 %2").arg(finalName, replacing ? QStringLiteral("actualizado") : QStringLiteral("creado")));
}

namespace {

// The table's name is put into the statement as it stands, so it must be a fixed name from the
// code.
int rowCountOf(Connection& db, const char* table)
{
    return db.query(QStringLiteral("SELECT COUNT(*) AS N FROM %1").arg(QLatin1String(table)))
        .integer(0, QStringLiteral("N"));
}

// Attaches to a database of the server; false when the server says it has no such database (any other
// failure, such as an unreachable server or a refused password, is thrown with its notice).
bool attachIfThere(Connection& db)
{
    // After true the connection stays open for the caller to use. After false the callers create
    // the database and then connect with the same object.
    try {
        db.connect();
        return true;
    } catch (const DbError& e) {
        if (classifyEngineError(e.details) == EngineFault::Unopenable)
            return false;
        throw;
    }
}

}

namespace {

// What the person setting up the lab's server reads of a fault of the server: what happened, and the
// setting or step to change.
QString serverFaultAdvice(const DbError& e)
{
    // Needs a configured server, which buildOnServer checks at its start.
    const DatabaseServer& server = *connectionSettings.databaseServer;
    // The server is written as host or host/port: "aula/3051" gives host "aula" and port "3051",
    // and "aula" alone gives 3050, Firebird's standard port.
    const QString host = server.server.section('/', 0, 0);
    const QString port = server.server.contains('/') ? server.server.section('/', 1) : QStringLiteral("3050");
    // Takes what follows the last ": " of the details, which leaves the engine's own message
    // without the parts before it; "a: b: no permission" becomes "no permission".
    const QString engine = e.details.section(QStringLiteral(": "), -1).simplified();
    switch (classifyEngineError(e.details)) {
    case EngineFault::UnknownHost:
        return QStringLiteral("la red no conoce el nombre %1: revisa --server (un nombre o una dirección de la red "
                              "del laboratorio).")
            .arg(host);
    case EngineFault::Unreachable:
        return QStringLiteral("No se pudo conectar con el servidor: nada responde en %1, puerto %2. Revisa que el "
                              "servidor esté en marcha (systemctl "
                              "status firebird3.0), que RemoteBindAddress en /etc/firebird/3.0/firebird.conf sea la "
                              "dirección del servidor en la red del laboratorio (Debian trae «RemoteBindAddress = "
                              "localhost») y que el cortafuegos deje pasar ese puerto.")
            .arg(host, port);
    case EngineFault::WrongLogin:
        return QStringLiteral("el servidor no aceptó el usuario %1 con la contraseña del archivo. Crea la cuenta a "
                              "través del servidor en marcha con isql-fb -ch UTF8, como dice el README, y revisa el "
                              "archivo de la contraseña.")
            .arg(server.user);
    case EngineFault::DatabaseRefused:
        return QStringLiteral("el servidor no deja abrir esa base de datos: revisa DatabaseAccess en "
                              "/etc/firebird/3.0/firebird.conf y los nombres de /etc/firebird/3.0/databases.conf (%1).")
            .arg(engine);
    case EngineFault::NoPermission:
        return QStringLiteral("la cuenta %1 no tiene permiso para esto (%2). La cuenta dueña necesita «grant create "
                              "database to user %1» y ser la dueña de las bases de datos que ya existen.")
            .arg(server.user, engine);
    default:
        break;
    }
    return e.userMessage + QStringLiteral(" (") + engine + QLatin1Char(')');
}

}

void DatabaseBuilder::buildOnServer(const content::Content& content, const std::optional<ServerAccount>& computers)
{
    if (!connectionSettings.shared())
        throw BuildError(QStringLiteral("No hay servidor de bases de datos en la configuración."));
    if (!Settings::current().complete())
        prepareSettings();
    const DatabaseServer& server = *connectionSettings.databaseServer;
    // Compared without regard to case because Firebird turns unquoted user names into capitals, so
    // "oska" and "OSKA" are one account.
    if (computers && computers->user.compare(server.user, Qt::CaseInsensitive) == 0)
        throw BuildError(
            QStringLiteral("La cuenta de las computadoras (%1) no puede ser la dueña de las bases de datos: "
                           "crea otra cuenta en el servidor para las computadoras (--pc-user).")
                .arg(computers->user));
    // Settings are written only once the server's databases are what they say, and the computers'
    // account can use them.
    const auto undo = [this] {
        madeSettings = false;
        settingsToWrite = false;
    };
    undoingOnFailure(
        [&] {
            // Engine errors are turned into advice about the server here, inside the guarded work.
            // Left to undoingOnFailure, they would become its general message.
            try {
                serverMain(content);
                serverCareers(content);
                if (computers) {
                    Connection mainDb(Connection::mainDatabase);
                    mainDb.connect();
                    lab_procedures::grantMain(mainDb, computers->user);
                    mainDb.disconnect();
                    Connection careersDb(Connection::careersDatabase);
                    careersDb.connect();
                    lab_procedures::grantCareers(careersDb, computers->user);
                    careersDb.disconnect();
                    log(QStringLiteral("Permisos de la cuenta de las computadoras (%1): lee el banco, las carreras y "
                                       "los exámenes; escribe solo por los procedimientos del servidor.")
                            .arg(computers->user));
                }
            } catch (const DbError& e) {
                throw BuildError(serverFaultAdvice(e));
            }
        },
        undo);
    // Comes after the grants, which it puts to the test, and before any settings file is written,
    // so a folder never gets settings for an account that failed the test.
    if (computers)
        checkComputersAccount(*computers);
    if (computers && settingsToWrite) {
        // The settings the computers get name their own account, never the owner's.
        Settings forComputers = Settings::current();
        forComputers.databaseServer.user = computers->user;
        forComputers.databasePassword = computers->password;
        QString error;
        if (!forComputers.save(folder, &error))
            throw BuildError(
                QStringLiteral("No se pudo escribir %1: %2").arg(QLatin1String(Settings::fileName), error));
        settingsToWrite = false;
        log(QStringLiteral("Configuración de las computadoras en %1 (cópiala igual a cada computadora; lleva la "
                           "contraseña de %2, nunca la de la cuenta dueña)")
                .arg(QDir(folder).filePath(QLatin1String(Settings::fileName)), computers->user));
    } else if (settingsToWrite) {
        saveSettings();
    }
    // These are notices, not errors: the databases are finished by now and the build counts as
    // done.
    for (const QString& warning :
        serverConfigurationWarnings(QStringLiteral("/etc/firebird/3.0/firebird.conf"), server.server))
        log(QStringLiteral("AVISO: ") + warning);
}

void DatabaseBuilder::checkExternalFunctions(Connection& db)
{
    // The server runs the external functions itself: OskaDLL.so must be on that machine, in a folder
    // its UdfAccess allows. The procedures that draw exams use them, and cannot even be made without.
    const DatabaseServer& server = *connectionSettings.databaseServer;
    // A declared function is in the catalogue even if its library cannot be loaded; the library is
    // needed when the function is called, so only a real call shows whether it works. serverMain
    // makes this test after its commit, so a failure keeps the new bank, and before the
    // procedures, which cannot be made without the functions.
    try {
        // ABSOLUTO keeps no state: the server's random sequence is left where it was.
        db.query(QStringLiteral("SELECT ABSOLUTO(-1) FROM RDB$DATABASE"));
        log(QStringLiteral("El servidor carga OskaDLL.so (NALEAT2 y ABSOLUTO) de su carpeta de funciones (en Debian "
                           "%1): los exámenes pueden empezar.")
                .arg(QLatin1String(serverUdfFolder)));
    } catch (const DbError& e) {
        throw BuildError(
            QStringLiteral(
                "El servidor %1 no puede cargar OskaDLL.so (%2), y sin sus funciones ningún examen puede empezar. "
                "Revisa en su /etc/firebird/3.0/firebird.conf el ajuste UdfAccess: Debian trae «UdfAccess = None», que "
                "no deja cargar ninguna; cámbialo a «UdfAccess = Restrict UDF» y reinicia el servidor. Luego copia "
                "engine/UDF/OskaDLL.so de esta carpeta a %3 en el servidor, como archivo y no como enlace (chmod 644), "
                "y vuelve a construir: lo ya hecho se conserva.")
                .arg(server.server.section('/', 0, 0), e.details.section(QStringLiteral(": "), -1).simplified(),
                    QLatin1String(serverUdfFolder)));
    }
}

void DatabaseBuilder::checkComputersAccount(const ServerAccount& computers)
{
    // Tried with the computers' own credentials, as a student at a PC would.
    Settings& settings = Settings::current();
    // Connections made below use Settings::current(), so the account is changed there for the
    // length of this check. The guard puts the owner back on return and on exceptions; otherwise
    // later steps would go on as the computers' account.
    const QString ownerUser = settings.databaseServer.user;
    const QString ownerPassword = settings.databasePassword;
    settings.databaseServer.user = computers.user;
    settings.databasePassword = computers.password;
    const auto restore = qScopeGuard([&] {
        settings.databaseServer.user = ownerUser;
        settings.databasePassword = ownerPassword;
    });
    Connection db(Connection::mainDatabase);
    // First what the account must be able to do: read the questions and call the OSKA_CUENTA
    // procedure. A failure in any of these steps means the computers could not work with the
    // database.
    try {
        db.connect();
        db.query(QStringLiteral("SELECT FIRST 1 REA_ID FROM ADM_REACTIVOS"));
        db.query(QStringLiteral("SELECT ID FROM OSKA_CUENTA('')"));
        db.disconnect();
    } catch (const DbError& e) {
        throw BuildError(QStringLiteral("La cuenta de las computadoras (%1) no puede usar la base de datos: %2")
                             .arg(computers.user, serverFaultAdvice(e)));
    }
    // Now what it must not be able to do. Here the failed query is the wanted result:
    // readsAccounts starts as true and turns false when the engine throws.
    bool readsAccounts = true;
    try {
        db.connect();
        db.query(QStringLiteral("SELECT FIRST 1 USUA_LOGIN FROM ADM_USUARIOS"));
        db.disconnect();
    } catch (const DbError&) {
        readsAccounts = false;
    }
    db.connect();
    // Ownership is counted apart from the reading test, because an owner has rights that no grant
    // shows. The sum takes the tables the account owns plus 1 if it owns the database itself.
    // Names are compared in capitals, the way Firebird stores them.
    const int owned = db.query(QStringLiteral("SELECT COUNT(*) AS N FROM RDB$RELATIONS WHERE RDB$OWNER_NAME = :u"),
                            { { "u", computers.user.toUpper() } })
                          .integer(0, QStringLiteral("N"))
        + db.query(QStringLiteral("SELECT COUNT(*) AS N FROM MON$DATABASE WHERE MON$OWNER = :u"),
                { { "u", computers.user.toUpper() } })
              .integer(0, QStringLiteral("N"));
    db.disconnect();
    if (readsAccounts || owned > 0)
        throw BuildError(QStringLiteral("La cuenta de las computadoras (%1) %2: cualquier estudiante podría leer o "
                                        "cambiar los datos de los demás. Dale a las computadoras una cuenta que no "
                                        "sea dueña de nada.")
                             .arg(computers.user,
                                 owned > 0 ? QStringLiteral("es dueña de la base de datos o de sus tablas")
                                           : QStringLiteral("todavía puede leer las cuentas")));
    log(QStringLiteral("Comprobado con la cuenta de las computadoras (%1): lee el banco, no lee las cuentas y no es "
                       "dueña de nada.")
            .arg(computers.user));
}

// Only reads and returns texts, leaving the caller to decide what to do with them. The
// configuration's path is a parameter, so the function can be used on any file.
QStringList DatabaseBuilder::serverConfigurationWarnings(const QString& confPath, const QString& serverSpec)
{
    QStringList warnings;
    // Only a server on the standard port is the one Debian's settings describe (the tests' own servers
    // listen elsewhere, with settings of their own).
    const QString serverHost = serverSpec.section('/', 0, 0);
    const QString port = serverSpec.contains('/') ? serverSpec.section('/', 1) : QStringLiteral("3050");
    if (port != QLatin1String("3050"))
        return warnings;
    // Both tests look for the computer's name for itself: "localhost" in any case, or an address
    // that begins with "127.".
    const bool hostLocal = serverHost.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || serverHost.startsWith(QLatin1String("127."));
    if (hostLocal)
        warnings << QStringLiteral("--server %1 es el nombre de esta computadora para sí misma: oska07.ini lo llevará "
                                   "a cada computadora, que se buscará a sí misma. Da el nombre o la dirección del "
                                   "servidor en la red del laboratorio.")
                        .arg(serverHost);
    QFile conf(confPath);
    if (!conf.open(QIODevice::ReadOnly | QIODevice::Text))
        return warnings; // not the server machine, or its settings are closed to this account
    // These values stand for settings the file does not give. UdfAccess then counts as None and
    // brings a warning, while an empty bind address brings none, since Firebird then listens on
    // all its addresses.
    QString udfAccess = QStringLiteral("None"), bindAddress;
    for (const QString& raw : QString::fromUtf8(conf.readAll()).split(QLatin1Char('\n'))) {
        // What follows a "#" is dropped, so a line that is commented out ends up with an empty key
        // and matches nothing. "UdfAccess = Restrict UDF # lab" gives the key "UdfAccess" and the
        // value "Restrict UDF". If a key appears twice, the later line counts.
        const QString line = raw.section(QLatin1Char('#'), 0, 0).trimmed();
        const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
        const QString value = line.section(QLatin1Char('='), 1).trimmed();
        if (key.compare(QLatin1String("UdfAccess"), Qt::CaseInsensitive) == 0)
            udfAccess = value;
        else if (key.compare(QLatin1String("RemoteBindAddress"), Qt::CaseInsensitive) == 0)
            bindAddress = value;
    }
    if (udfAccess.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0)
        warnings << QStringLiteral("%1 dice «UdfAccess = %2»: el servidor no carga OskaDLL.so y ningún examen "
                                   "puede empezar. Cámbialo a «UdfAccess = Restrict UDF» y reinicia el servidor.")
                        .arg(confPath, udfAccess);
    const bool localOnly = bindAddress.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || bindAddress.startsWith(QLatin1String("127."));
    if (localOnly)
        warnings << QStringLiteral("%1 dice «RemoteBindAddress = %2»: las computadoras del laboratorio no pueden "
                                   "llegar al servidor. Pon ahí la dirección de esta computadora en la red del "
                                   "laboratorio y reinicia el servidor.")
                        .arg(confPath, bindAddress);
    return warnings;
}

// Creates the main database on the server or updates it where it is. There is no pending copy to
// fall back on here, so the bank's replacement depends on its transaction for being whole or not
// happening.
void DatabaseBuilder::serverMain(const content::Content& content)
{
    const DatabaseServer& server = *connectionSettings.databaseServer;
    const QString where = Connection::pathOf(Connection::mainDatabase);
    Connection db(Connection::mainDatabase);
    if (!attachIfThere(db)) {
        createDatabase(where, Settings::current().databasePassword, server.user);
        db.connect();
        ensureMainSchema(db, [](const QString&) {});
        migrations::recordAll(db, migrations::mainSteps());
        migrations::ensureUniqueLogin(db);
        insertBank(db, content, Settings::current());
        insertAdmissionData(db, content);
        // Committed before the external functions are tried, so that a server that cannot load
        // them yet keeps the finished bank, and the next run takes the update branch.
        db.commit();
        checkExternalFunctions(db);
        lab_procedures::ensure(db);
        db.disconnect();
        log(QStringLiteral("%1 creada en el servidor").arg(where));
        return;
    }
    // Settings generated a moment ago cannot match accounts enciphered with others, so the build
    // stops before the first change. A database without accounts may go on.
    if (madeSettings && rowCountOf(db, "ADM_USUARIOS") > 0)
        throw BuildError(QStringLiteral("%1 tiene cuentas de estudiantes, y esta carpeta no tiene el %2 con el "
                                        "que se cifraron sus claves: copia aquí ese archivo antes de construir, o "
                                        "las cuentas ya no podrán entrar. No se modificó nada.")
                             .arg(where, QLatin1String(Settings::fileName)));
    const int found = schema_version::read(db);
    if (found > schema_version::main)
        throw BuildError(QStringLiteral("%1 es de una versión más nueva de OSKA (versión %2; esta herramienta "
                                        "conoce hasta la %3): no se modificó.")
                             .arg(where)
                             .arg(found)
                             .arg(schema_version::main));
    for (const QString& step : migrations::bringForward(db, found, migrations::mainSteps(), report()))
        log(QStringLiteral("  versión %1").arg(step));
    ensureMainSchema(db, log);
    migrations::ensureUniqueLogin(db);
    // Must come before the bank is enciphered again: with passphrases other than the database's
    // own, the students' stored keys would no longer match.
    if (const QStringList wrong = passphrase_check::mismatches(db, Settings::current()); !wrong.isEmpty())
        throw BuildError(passphrase_check::notice(wrong) + QStringLiteral(" No se modificó nada."));
    const ResultSet before
        = db.query("SELECT (SELECT COUNT(*) FROM ADM_USUARIOS) AS U, (SELECT COUNT(*) FROM ADM_EXAMENES) AS E "
                   "FROM RDB$DATABASE");
    // The supplied data is replaced in one transaction: a build that fails on the way leaves the old
    // bank, whole.
    keepShownTexts(db);
    // Same order as in refreshMain, with the rows that point to others first. No commit may be
    // placed between keepShownTexts and the end of the inserts, or computers in use could see an
    // empty bank.
    for (const char* table : { "ADM_DETREACTIVO", "ADM_REACTIVOS", "ADM_CASOS", "ADM_IMAGENES",
             "ADM_CALIFICACIONESDECARRERAS", "ADM_REGIONES" })
        db.execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    insertBank(db, content, Settings::current());
    insertAdmissionData(db, content);
    db.commit();
    checkExternalFunctions(db);
    lab_procedures::ensure(db);
    db.disconnect();
    log(QStringLiteral("%1 actualizada en el servidor (cuentas conservadas: %2; exámenes conservados: %3)")
            .arg(where)
            .arg(before.integer(0, "U"))
            .arg(before.integer(0, "E")));
}

// Unlike the file path, an existing careers database is kept and just its rows are replaced. The
// schema is completed and committed first; the deletes and the new rows then become final
// together, at the commit inside insertCareers.
void DatabaseBuilder::serverCareers(const content::Content& content)
{
    const DatabaseServer& server = *connectionSettings.databaseServer;
    const QString where = Connection::pathOf(Connection::careersDatabase);
    Connection db(Connection::careersDatabase);
    const bool existed = attachIfThere(db);
    if (!existed) {
        createDatabase(where, Settings::current().databasePassword, server.user);
        db.connect();
    }
    ensureCareersSchema(db);
    migrations::recordAll(db, migrations::careersSteps());
    for (const char* table : { "CARRERAS", "CARR_ZONAS" })
        db.execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    insertCareers(db, content);
    db.disconnect();
    log(QStringLiteral("%1 %2 en el servidor")
            .arg(where, existed ? QStringLiteral("actualizada") : QStringLiteral("creada")));
}
