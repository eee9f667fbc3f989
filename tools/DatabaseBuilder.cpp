#include "DatabaseBuilder.h"

#include "Schema.h"
#include "app/Settings.h"
#include "app/Variables.h"
#include "data/Cipher.h"
#include "data/Connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <ibase.h>

namespace {

QString statusText(const ISC_STATUS* status)
{
    QString text;
    char buffer[512];
    const ISC_STATUS* p = status;
    while (fb_interpret(buffer, sizeof buffer, &p))
        text += QString::fromLocal8Bit(buffer) + QLatin1Char(' ');
    return text.trimmed();
}

QString quoted(const QString& s)
{
    QString q = s;
    q.replace('\'', QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

bool hasRelation(Connection& db, const QString& name)
{
    return !db.query(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :n"), { { "n", name } })
                .isEmpty();
}

bool hasColumn(Connection& db, const QString& table, const QString& column)
{
    return !db.query(QStringLiteral(
                         "SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :t AND RDB$FIELD_NAME = :c"),
                  { { "t", table }, { "c", column } })
                .isEmpty();
}

bool hasIndex(Connection& db, const QString& name)
{
    return !db.query(QStringLiteral("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = :n"), { { "n", name } })
                .isEmpty();
}

bool hasFunction(Connection& db, const QString& name)
{
    return !db.query(QStringLiteral("SELECT 1 FROM RDB$FUNCTIONS WHERE RDB$FUNCTION_NAME = :n"), { { "n", name } })
                .isEmpty();
}

bool hasDomain(Connection& db, const QString& name)
{
    return !db.query(QStringLiteral("SELECT 1 FROM RDB$FIELDS WHERE RDB$FIELD_NAME = :n"), { { "n", name } }).isEmpty();
}

QString indexName(const QString& createIndex) { return createIndex.section(' ', 2, 2); }

// Creates whatever the schema lists and the database lacks; commits each definition on its own.
void ensureMainSchema(Connection& db, const DatabaseBuilder::Log& log)
{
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
    const QStringList functions = schema::externalFunctions();
    for (const auto& f : functions)
        if (!hasFunction(db, f.section(' ', 3, 3))) {
            db.execute(f);
            db.commit();
        }
    db.execute(schema::procedureDefinition());
    db.commit();
}

void insertBank(Connection& db, const content::Content& c, const Settings& s)
{
    using cipher::Kind;
    for (const auto& k : c.cases)
        db.append("ADM_CASOS",
            { { "CAS_ID", k.id }, { "CAS_MATERIA", k.subject },
                { "CAS_CONTENIDO",
                    QString::fromLatin1(cipher::encode_text(s.casePassphrase, Kind::Twofish, k.text)) } });
    for (const auto& q : c.questions) {
        const int correct = q.correctIndex();
        db.append("ADM_REACTIVOS",
            { { "REA_ID", q.id }, { "REA_MATERIA", q.subject },
                { "REA_TEXTOPREGUNTA",
                    QString::fromLatin1(cipher::encode_text(s.questionPassphrase, Kind::Des, q.text)) },
                { "REA_CASO", q.caseId ? QVariant(q.caseId) : QVariant(QMetaType(QMetaType::Int)) },
                { "REA_RESPUESTACORRECTA", q.id * 10 + correct + 1 }, { "REA_TEMA", q.topic.left(100) },
                { "REA_NIVEL", q.level } });
        for (int i = 0; i < q.options.size(); ++i)
            db.append("ADM_DETREACTIVO",
                { { "DRE_ID", q.id * 10 + i + 1 },
                    { "DRE_TEXTO",
                        QString::fromLatin1(
                            cipher::encode_text(s.optionPassphrase, Kind::Twofish, q.options[i].text)) },
                    { "DRE_REACTIVO", q.id } });
    }
}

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
            const auto& v = it->second;
            db.append("ADM_CALIFICACIONESDECARRERAS",
                { { "CALCAR_ID", ++id }, { "CALCAR_REGION", z.id }, { "CALCAR_AREAS", career.area },
                    { "CALCAR_NOMBRE", career.name }, { "CALCAR_RM", v[0] }, { "CALCAR_MAT", v[1] },
                    { "CALCAR_RV", v[2] }, { "CALCAR_ESP", v[3] }, { "CALCAR_GLOBAL", v[4] } });
        }
}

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

void insertCareers(Connection& db, const content::Content& content)
{
    for (const auto& z : content.zones)
        db.append("CARR_ZONAS", { { "ZON_ID", z.id }, { "ZON_NOMBRE", z.name }, { "ZON_CORTO", z.shortName } });
    int id = 0;
    for (const auto& c : content.careers) {
        Values v { { "CARR_ID", ++id }, { "CARR_NOMBRE", c.name }, { "CARR_AREA", c.area } };
        for (int z = 0; z < 5; ++z)
            v << qMakePair(QStringLiteral("CARR_OF_ZONA%1").arg(z + 1), QVariant(c.places[z]));
        for (int z = 0; z < 5; ++z)
            v << qMakePair(QStringLiteral("CARR_DE_ZONA%1").arg(z + 1), QVariant(c.applicants[z]));
        db.append("CARRERAS", v);
    }
    db.commit();
}

// The engine keeps the file open a while after the last detach, so the program's connect on every
// action does not pay for opening the file each time. Set on the file's final name only.
void setLinger(const QString& databaseFile)
{
    Connection db(databaseFile);
    db.connect();
    db.execute("ALTER DATABASE SET LINGER TO 60");
    db.disconnect();
}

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

DatabaseBuilder::DatabaseBuilder(QString programFolder, Log logger)
    : folder(QDir(programFolder).absolutePath())
    , log(std::move(logger))
{
    Variables::AppFolder = folder + QLatin1Char('/');
}

void DatabaseBuilder::createDatabase(const QString& path, const QString& password)
{
    ISC_STATUS_ARRAY status {};
    isc_db_handle dbHandle = 0;
    isc_tr_handle trHandle = 0;
    const QByteArray sql
        = QStringLiteral("CREATE DATABASE %1 USER 'SYSDBA' PASSWORD %2 PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8")
              .arg(quoted(path), quoted(password))
              .toUtf8();
    if (isc_dsql_execute_immediate(status, &dbHandle, &trHandle, 0, sql.constData(), 3, nullptr))
        throw BuildError(QStringLiteral("No se pudo crear %1: %2").arg(path, statusText(status)));
    isc_detach_database(status, &dbHandle);
}

void DatabaseBuilder::prepareSettings()
{
    Settings s;
    QString error;
    if (Settings::load(folder, s, &error)) {
        Settings::current() = s;
        return;
    }
    if (QFile::exists(QDir(folder).filePath(Settings::fileName)))
        throw BuildError(error);
    if (QFile::exists(QDir(folder).filePath(Connection::mainDatabase)) && accountCount(folder) > 0)
        throw BuildError(
            QStringLiteral("%1 tiene cuentas de estudiantes pero falta %2 con sus claves: recupera ese archivo "
                           "antes de reconstruir, o las cuentas ya no podrán entrar.")
                .arg(Connection::mainDatabase, Settings::fileName));
    s = Settings::generate();
    if (!s.save(folder, &error))
        throw BuildError(QStringLiteral("No se pudo escribir %1: %2").arg(Settings::fileName, error));
    Settings::current() = s;
    log(QStringLiteral("Configuración nueva: %1").arg(QDir(folder).filePath(Settings::fileName)));
}

void DatabaseBuilder::build(const content::Content& content)
{
    if (!Settings::current().complete())
        prepareSettings();
    try {
        if (QFile::exists(QDir(folder).filePath(Connection::mainDatabase)))
            refreshMain(content);
        else
            createMain(content);
        createCareers(content);
    } catch (const DbError& e) {
        throw BuildError(e.userMessage + QStringLiteral("\n") + e.details);
    }
}

void DatabaseBuilder::createMain(const content::Content& content)
{
    const QString finalName = QDir(folder).filePath(Connection::mainDatabase);
    const QString tempFile = QString::fromLatin1(Connection::mainDatabase) + QStringLiteral(".new");
    const QString tempPath = QDir(folder).filePath(tempFile);
    QFile::remove(tempPath);
    createDatabase(tempPath, Settings::current().databasePassword);
    {
        Connection db(tempFile);
        db.connect();
        ensureMainSchema(db, [](const QString&) {});
        insertBank(db, content, Settings::current());
        insertAdmissionData(db, content);
        db.disconnect();
    }
    if (!QFile::rename(tempPath, finalName))
        throw BuildError(QStringLiteral("No se pudo mover %1 a %2").arg(tempPath, finalName));
    setLinger(Connection::mainDatabase);
    log(QStringLiteral("%1 creado").arg(finalName));
}

void DatabaseBuilder::refreshMain(const content::Content& content)
{
    Connection db(Connection::mainDatabase);
    db.connect();
    ensureMainSchema(db, log);
    for (const char* table :
        { "ADM_DETREACTIVO", "ADM_REACTIVOS", "ADM_CASOS", "ADM_CALIFICACIONESDECARRERAS", "ADM_REGIONES" })
        db.execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    insertBank(db, content, Settings::current());
    insertAdmissionData(db, content);
    db.commit();
    db.disconnect();
    log(QStringLiteral("%1 actualizado (cuentas y exámenes conservados)")
            .arg(QDir(folder).filePath(Connection::mainDatabase)));
}

void DatabaseBuilder::createCareers(const content::Content& content)
{
    const QString finalName = QDir(folder).filePath(Connection::careersDatabase);
    if (QFile::exists(finalName)) {
        Connection db(Connection::careersDatabase);
        db.connect();
        ensureCareersSchema(db);
        db.execute("DELETE FROM CARRERAS");
        db.execute("DELETE FROM CARR_ZONAS");
        insertCareers(db, content);
        db.disconnect();
        log(QStringLiteral("%1 actualizado").arg(finalName));
        return;
    }
    const QString tempFile = QString::fromLatin1(Connection::careersDatabase) + QStringLiteral(".new");
    const QString tempPath = QDir(folder).filePath(tempFile);
    QFile::remove(tempPath);
    createDatabase(tempPath, Settings::current().databasePassword);
    {
        Connection db(tempFile);
        db.connect();
        ensureCareersSchema(db);
        insertCareers(db, content);
        db.disconnect();
    }
    if (!QFile::rename(tempPath, finalName))
        throw BuildError(QStringLiteral("No se pudo mover %1 a %2").arg(tempPath, finalName));
    setLinger(Connection::careersDatabase);
    log(QStringLiteral("%1 creado").arg(finalName));
}
