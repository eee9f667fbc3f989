/*
 * Runs one select through the Firebird client library and counts its rows, from attach to detach.
 * Every call's result goes through one check, which turns a failure into an exception with the
 * engine's messages. The handles start at zero and show how far the work got, so the catch block
 * undoes just what was begun. Column and parameter data live in vectors that the descriptors point
 * into.
 */
#include "BareAttach.h"

#include <QFile>

#include <ibase.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace bare {

namespace {

    std::string statusText(const ISC_STATUS* status)
    {
        std::string text;
        char buffer[512];
        // fb_interpret moves p past the message it has written and returns 0 after the last one.
        const ISC_STATUS* p = status;
        while (fb_interpret(buffer, sizeof buffer, &p))
            text += std::string(buffer) + " ";
        return text;
    }

    // XSQLDA declares room for one column, so a larger one is laid over raw bytes. sqln tells the
    // library how many columns fit; sqld, which the library fills in, tells how many there are.
    struct Descriptor {
        explicit Descriptor(short count)
            : storage(XSQLDA_LENGTH(count))
        {
            area()->version = SQLDA_VERSION1;
            area()->sqln = count;
        }
        XSQLDA* area() { return reinterpret_cast<XSQLDA*>(storage.data()); }
        std::vector<char> storage;
    };

}

int attachSelectDetach(const QString& databasePath, const QString& password, const QString& sql, const QString& text)
{
    ISC_STATUS_ARRAY status {};
    const auto check = [&status](ISC_STATUS result, const char* what) {
        if (result)
            throw std::runtime_error(std::string(what) + ": " + statusText(status));
    };

    // After the version byte, each item is a tag, a one-byte length and the value: "UTF8" takes 1
    // + 1 + 4 = 6 bytes. A value can therefore have at most 255 bytes.
    std::string dpb;
    dpb += char(isc_dpb_version1);
    const auto add = [&dpb](char tag, const std::string& value) {
        dpb += tag;
        dpb += char(value.size());
        dpb += value;
    };
    add(isc_dpb_user_name, "SYSDBA");
    add(isc_dpb_password, password.toStdString());
    add(isc_dpb_lc_ctype, "UTF8");
    add(isc_dpb_sql_dialect, std::string(1, char(3)));

    const QByteArray path = QFile::encodeName(databasePath);
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    isc_stmt_handle stmt = 0;
    check(isc_attach_database(status, static_cast<short>(path.size()), path.constData(), &db,
              static_cast<short>(dpb.size()), dpb.data()),
        "attach");
    int rows = 0;
    try {
        check(isc_start_transaction(status, &tr, 1, &db, 0, nullptr), "start transaction");
        check(isc_dsql_allocate_statement(status, &db, &stmt), "allocate");
        Descriptor out(20);
        const QByteArray statement = sql.toUtf8();
        check(isc_dsql_prepare(status, &tr, &stmt, 0, statement.constData(), 3, out.area()), "prepare");
        if (out.area()->sqld > out.area()->sqln)
            throw std::runtime_error("too many columns");
        std::vector<std::vector<char>> buffers(static_cast<std::size_t>(out.area()->sqld));
        std::vector<short> nulls(static_cast<std::size_t>(out.area()->sqld));
        for (int i = 0; i < out.area()->sqld; ++i) {
            XSQLVAR& v = out.area()->sqlvar[i];
            // The low bit of sqltype only says that the column may be null. A VARCHAR arrives with
            // a two-byte length before its text, so one of 40 bytes needs a buffer of 42.
            const int type = v.sqltype & ~1;
            buffers[static_cast<std::size_t>(i)].resize(
                static_cast<std::size_t>(v.sqllen) + (type == SQL_VARYING ? 2 : 0));
            v.sqldata = buffers[static_cast<std::size_t>(i)].data();
            v.sqlind = &nulls[static_cast<std::size_t>(i)];
        }
        Descriptor in(1);
        check(isc_dsql_describe_bind(status, &stmt, 1, in.area()), "describe bind");
        QByteArray value = text.toUtf8();
        // Two bytes of length, then the text with no final zero: "ABC" makes 5 bytes, the first
        // two holding 3.
        std::vector<char> parameter(static_cast<std::size_t>(value.size()) + 2);
        short parameterNull = 0;
        if (in.area()->sqld == 1) {
            XSQLVAR& v = in.area()->sqlvar[0];
            v.sqltype = SQL_VARYING | 1;
            v.sqllen = static_cast<short>(value.size());
            *reinterpret_cast<short*>(parameter.data()) = static_cast<short>(value.size());
            std::copy(value.begin(), value.end(), parameter.begin() + 2);
            v.sqldata = parameter.data();
            v.sqlind = &parameterNull;
        }
        check(isc_dsql_execute(status, &tr, &stmt, 3, in.area()->sqld ? in.area() : nullptr), "execute");
        ISC_STATUS fetched = 0;
        while ((fetched = isc_dsql_fetch(status, &stmt, 3, out.area())) == 0)
            ++rows;
        // 100 means that there are no more rows; other nonzero results are errors.
        if (fetched != 100)
            check(fetched, "fetch");
        check(isc_dsql_free_statement(status, &stmt, DSQL_drop), "free");
        // Zero keeps the catch block from dropping the statement again if the commit fails.
        stmt = 0;
        check(isc_commit_transaction(status, &tr), "commit");
    } catch (...) {
        ISC_STATUS_ARRAY ignored {};
        if (stmt)
            isc_dsql_free_statement(ignored, &stmt, DSQL_drop);
        if (tr)
            isc_rollback_transaction(ignored, &tr);
        isc_detach_database(ignored, &db);
        throw;
    }
    // This stands outside the try, so a failed detach is reported without a second attempt.
    check(isc_detach_database(status, &db), "detach");
    return rows;
}

}
