/*
 * Keeps two in-memory maps for the process, user id to stored key and exam id to user id, behind
 * one mutex. ofExam goes through both, so an exam's key is found only after rememberExam and
 * rememberStudent have run for it and its student.
 */
#include "StudentKeys.h"

#include "Connection.h"

#include <QHash>
#include <mutex>

namespace student_keys {

namespace {

    std::mutex guard;
    QHash<int, QString>& keys()
    {
        static QHash<int, QString> k;
        return k;
    }
    QHash<int, int>& owners()
    {
        static QHash<int, int> o;
        return o;
    }

    [[noreturn]] void unknown(const QString& what)
    {
        throw DbError(QStringLiteral("Ocurrió un error interno del programa. Vuelve a entrar con tu clave."),
            QStringLiteral("no student key known for %1").arg(what));
    }

}

void rememberStudent(int userId, const QString& storedKey)
{
    // A later login of the same user replaces the key held before.
    std::lock_guard lock(guard);
    keys().insert(userId, storedKey);
}

void rememberExam(int examId, int userId)
{
    std::lock_guard lock(guard);
    owners().insert(examId, userId);
}

QString ofStudent(int userId)
{
    std::lock_guard lock(guard);
    const auto it = keys().constFind(userId);
    if (it == keys().cend())
        unknown(QStringLiteral("student %1").arg(userId));
    return *it;
}

QString ofExam(int examId)
{
    // The owner is copied out and the lock released before ofStudent takes it again; std::mutex is
    // not recursive.
    int owner = 0;
    {
        std::lock_guard lock(guard);
        const auto it = owners().constFind(examId);
        if (it == owners().cend())
            unknown(QStringLiteral("exam %1").arg(examId));
        owner = *it;
    }
    return ofStudent(owner);
}

}
