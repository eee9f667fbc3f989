// Login and registration against a real database: keys, names and areas as the student types them.

#include "support/Fixture.h"
#include "support/Gui.h"

#include "app/ErrorReport.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "core/data/Cipher.h"
#include "core/data/Connection.h"
#include "core/settings/Settings.h"
#include "shell/LoginScreen.h"
#include "shell/MainMenuScreen.h"
#include "shell/RegistrationScreen.h"
#include "widgets/GraphicButton.h"
#include "widgets/Notices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>

namespace {

// Gives the form in which a key or name is expected in the table. The tests compare it directly
// with the stored column, so enciphering the same text twice under the same passphrase must give
// the same result.
QString enciphered(const QString& text) { return cipher::encipherKey(Settings::current().keyPassphrase, text); }

// Rows come ordered by USUA_ID, so row 0 is the lowest id whatever the insertion order; the tests
// index rows on that basis. The result is read after the connection is closed.
ResultSet accounts()
{
    Connection db(Connection::mainDatabase);
    db.connect();
    ResultSet rs = db.query("Select * from ADM_USUARIOS order by USUA_ID");
    db.disconnect();
    return rs;
}

// Runs before each test. Ids start again at 1 on the empty table, which the tests that compare
// USUA_ID count on.
void deleteAccounts()
{
    Connection db(Connection::mainDatabase);
    db.connect();
    db.execute("DELETE FROM ADM_USUARIOS");
    db.disconnect();
}

// What happened after the enter button of the login: which screens opened.
struct Outcome {
    // Both flags start false and are raised only by a handler that sees its screen open, so false
    // means the screen never appeared.
    bool registration = false;
    bool menu = false;
};

// Leaves the menu as soon as it opens, so the modal chain returns to the test.
void leaveMenuWhenShown(Outcome& outcome)
{
    // The handler keeps a reference to `outcome`, so the caller's object must outlive it or the
    // handler must be cancelled first.
    MainMenuScreen* menu = screens().mainMenu;
    gui::whenShown(menu, [&outcome, menu] {
        outcome.menu = true;
        menu->closeScreen();
    });
}

// The login's key field and the registration's confirmation field, each on its screen.
QList<QLineEdit*> keyFields()
{
    // Registration is opened here without passing through the login, so the user name is set by
    // hand beforehand. Both screens stay open; the caller closes the registration when it is done
    // with the fields.
    screens().login->showScreen();
    Variables::UserName = QStringLiteral("ANA");
    screens().registration->showScreen();
    return { screens().login->keyField, screens().registration->confirmationField };
}

void typeKeyAndEnter(const QString& typed)
{
    // The screens are shared by all tests, so the field may still hold an earlier key and is
    // cleared first. The click runs the whole login and returns once the screens it opened are
    // closed; handlers must therefore be armed before this call.
    LoginScreen* login = screens().login;
    login->showScreen();
    login->keyField->clear();
    gui::type(login->keyField, typed);
    QTest::mouseClick(login->enterButton, Qt::LeftButton);
}

// Logs in with `typed`; if registration opens, fills it with `confirmation`, `name` and `area` and
// accepts (the menu is left at once).
Outcome logInOrRegister(const QString& typed, const QString& confirmation = {}, const QString& name = {}, int area = 0)
{
    Outcome outcome;
    RegistrationScreen* reg = screens().registration;
    // Armed before the click, because registration opens inside it and nothing after the click
    // runs until that screen closes.
    gui::whenShown(reg, [&, reg] {
        outcome.registration = true;
        gui::type(reg->confirmationField, confirmation);
        gui::type(reg->nameField, name);
        // `area` is a button id of the group, not the stored code: id 2 is saved as "3". It must
        // be an id the group has, since button() returns null for others.
        reg->areaButtons->button(area)->click();
        leaveMenuWhenShown(outcome);
        QTest::mouseClick(reg->acceptButton, Qt::LeftButton);
        if (reg->isVisible())
            reg->closeScreen(); // refused: give control back to the test
    });
    leaveMenuWhenShown(outcome);
    typeKeyAndEnter(typed);
    // On a direct login the registration handler never fires. It refers to this function's
    // parameters and locals, so it must be dropped before they go out of scope.
    gui::cancelPending();
    return outcome;
}

QList<GraphicButton*> findAllButtons()
{
    // topLevelWidgets() also lists hidden windows and findChildren() searches all depths, so
    // buttons of screens not currently shown are included.
    QList<GraphicButton*> all;
    for (QWidget* w : QApplication::topLevelWidgets())
        all += w->findChildren<GraphicButton*>();
    return all;
}

}

// The screens and the database folder are made once and shared by all tests, while the account
// table is emptied before each one. Field contents and the values in Variables therefore carry
// over from one test to the next.
class TestLogin : public QObject {
    Q_OBJECT
    std::unique_ptr<fixture::ProgramFolder> folder;
private slots:
    void initTestCase()
    {
        // The folder is a member because the database must exist for the whole run and a later
        // test needs its path. If this check fails, Qt Test runs none of the tests.
        folder = gui::openScreens();
        QVERIFY2(folder->ok(), qPrintable(folder->error));
    }
    void cleanupTestCase() { destroyScreens(); }
    void init() { deleteAccounts(); }
    // A failed check returns from the test at once and can leave handlers armed that point to its
    // dead locals; they are dropped here.
    void cleanup() { gui::cancelPending(); }

    void newKeyRegistersAndLoggingInAgainFindsIt()
    {
        // Typed in lower case on purpose: the fields turn the text into upper case, and that form
        // is what gets enciphered and stored.
        const Outcome first = logInOrRegister("ana", "ana", "jose luis", 2);
        QVERIFY(first.registration);
        QVERIFY(first.menu);
        QCOMPARE(screens().registration->keyField->text(), QStringLiteral("ANA"));
        QVERIFY(!screens().registration->keyField->isEnabled());
        QCOMPARE(screens().registration->nameField->text(), QStringLiteral("JOSE LUIS"));
        const ResultSet rows = accounts();
        QCOMPARE(rows.count(), 1);
        QCOMPARE(rows.integer(0, "USUA_ID"), 1);
        QCOMPARE(rows.text(0, "USUA_LOGIN"), enciphered("ANA"));
        QCOMPARE(rows.text(0, "USUA_NOMBRE"), enciphered("JOSE LUIS"));
        // Area button 2 is stored as code "3", one above its id.
        QCOMPARE(rows.text(0, "USUA_AREA"), QStringLiteral("3"));
        QVERIFY(!rows.isNull(0, "USUA_FECHAALTA"));
        QCOMPARE(Variables::UserId, 1);
        QCOMPARE(Variables::AreaCode, QStringLiteral("3"));
        QCOMPARE(Variables::UserName, QStringLiteral("ANA"));

        // Lower or upper case, the same account; the menu opens directly.
        Variables::UserId = 0;
        // The registration has just filled these values; wiping them makes the first login below
        // set them itself from the stored row.
        Variables::AreaCode.clear();
        for (const QString& typed : { QStringLiteral("ANA"), QStringLiteral("aNa") }) {
            const Outcome again = logInOrRegister(typed);
            QVERIFY(!again.registration);
            QVERIFY(again.menu);
            QCOMPARE(Variables::UserId, 1);
            QCOMPARE(Variables::AreaCode, QStringLiteral("3"));
        }
        // Logging in again adds no row.
        QCOMPARE(accounts().count(), 1);
    }

    void leadingSpaceIsAnotherAccountAndTrailingSpaceMismatches()
    {
        QVERIFY(logInOrRegister("ana", "ana", "ana", 0).registration);
        // " ANA" is another key: registration opens. A confirmation with a trailing space is refused.
        QString refused;
        // The answer to the notice is arranged before the login that raises it, and the notice's
        // text is left in `refused`.
        gui::acceptNextNotice(&refused);
        // The key becomes " ANA" and the confirmation " ANA ": four characters against five.
        // Spaces are not trimmed on either side, so they differ.
        const Outcome mismatch = logInOrRegister(" ana", " ana ", "x", 0);
        QVERIFY(mismatch.registration);
        QVERIFY(!mismatch.menu);
        QCOMPARE(refused, QStringLiteral("Tu clave de usuario no coincide. Intenta de nuevo"));
        QCOMPARE(accounts().count(), 1);

        // The é of "josé" is dropped, not turned into E, which leaves "JOS". Area button 4 gives
        // code "5".
        const Outcome second = logInOrRegister(" ana", " ana", "josé", 4);
        QVERIFY(second.menu);
        QCOMPARE(screens().registration->nameField->text(), QStringLiteral("JOS"));
        // The line under the field says what the name keeps; it fits, between the field and the areas.
        RegistrationScreen* r = screens().registration;
        QCOMPARE(
            r->nameNote->text(), QStringLiteral("Solo guarda letras de la A a la Z y espacios: sin acentos ni ñ."));
        // The text is measured in the label's own font, so a longer wording or a larger font fails
        // here instead of being cut on screen.
        QVERIFY(r->nameNote->fontMetrics().horizontalAdvance(r->nameNote->text()) <= r->nameNote->width());
        QVERIFY(r->nameNote->geometry().top() > r->nameField->geometry().bottom());
        QVERIFY(r->nameNote->geometry().left() == r->nameField->geometry().left());
        // geometry() is relative to the parent, so only direct children of the screen can be
        // compared with the note's rectangle.
        for (QWidget* w : r->findChildren<QWidget*>())
            if (w != r->nameNote && w->parentWidget() == r && w->isVisible())
                QVERIFY2(!w->geometry().intersects(r->nameNote->geometry()), qPrintable(w->objectName()));
        const ResultSet rows = accounts();
        QCOMPARE(rows.count(), 2);
        QCOMPARE(rows.integer(1, "USUA_ID"), 2);
        QCOMPARE(rows.text(1, "USUA_LOGIN"), enciphered(" ANA"));
        QCOMPARE(rows.text(1, "USUA_NOMBRE"), enciphered("JOS"));
        QCOMPARE(Variables::UserId, 2);
        QCOMPARE(Variables::AreaCode, QStringLiteral("5"));
    }

    void refusals()
    {
        QString text;
        gui::acceptNextNotice(&text);
        // An empty key is refused by the login itself, with its own notice.
        typeKeyAndEnter(QString());
        QCOMPARE(text, QStringLiteral("Debes introducir una clave de usuario"));

        gui::acceptNextNotice(&text);
        // The confirmation matches, so the refusal comes from the empty name alone.
        const Outcome noName = logInOrRegister("luis", "luis", "", 0);
        QVERIFY(noName.registration);
        QCOMPARE(text, QStringLiteral("Debes teclear tu nombre"));
        QCOMPARE(accounts().count(), 0);
    }

    void keyFieldTakesEightUpperCaseCharacters()
    {
        LoginScreen* login = screens().login;
        login->showScreen();
        login->keyField->clear();
        // Nine letters are typed; the ninth, "i", is ignored because the field is full.
        gui::type(login->keyField, "abcdefghi");
        QCOMPARE(login->keyField->text(), QStringLiteral("ABCDEFGH"));
    }

    // Both key fields: the login's and the registration's confirmation.
    void keyFieldsHoldOnlyWhatTheCipherCarries_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ideogram") << QString::fromUtf8("漢1") << "1";
        QTest::newRow("greek") << QString::fromUtf8("Ω1") << "1";
        // The emoji is a surrogate pair; both halves must go, without leaving a stray unit in the
        // field.
        QTest::newRow("emoji, two UTF-16 units") << QString::fromUtf8("😀1") << "1";
        QTest::newRow("question mark") << "?1"
                                       << "?1";
        // Ordinary upper-casing turns ß into "SS", which would make ten characters of these five
        // and cut them at eight. Here each ß stays a single character.
        QTest::newRow("sharp s keeps its length") << QString::fromUtf8("ßßßßß") << QString::fromUtf8("ßßßßß");
        // ÿ lies below U+0100 but its capital Ÿ is U+0178, so upper-casing cannot be limited to
        // the Latin-1 range.
        QTest::newRow("upper case within the code page")
            << QString::fromUtf8("ñéÿšœžàç") << QString::fromUtf8("ÑÉŸŠŒŽÀÇ");
        // The capitals of µ and ƒ are other Unicode characters that the code page lacks, so these
        // two stay as typed while "a" still becomes "A".
        QTest::newRow("upper case outside the code page stays") << QString::fromUtf8("µƒa") << QString::fromUtf8("µƒA");
        // Upper-casing the ligature would yield "FI"; it is dropped before that can happen.
        QTest::newRow("ligature dropped") << QString::fromUtf8("ﬁx") << "X";
        QTest::newRow("symbols of the code page") << QString::fromUtf8("€‰„¤") << QString::fromUtf8("€‰„¤");
        QTest::newRow("eight characters") << "abcdefghi"
                                          << "ABCDEFGH";
        QTest::newRow("eight sharp s") << QString(9, QChar(0xDF)) << QString(8, QChar(0xDF));
        // Eight ideograms would fill the field if length were checked first. Filtering comes
        // before the limit, so "ab" still fits.
        QTest::newRow("dropped ones do not count") << QString::fromUtf8("漢漢漢漢漢漢漢漢ab") << "AB";
    }
    void keyFieldsHoldOnlyWhatTheCipherCarries()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        for (QLineEdit* field : keyFields()) {
            field->clear();
            gui::type(field, typed);
            QCOMPARE(field->text(), shown);
            // The cursor stands after the last character kept; dropped ones do not move it.
            QCOMPARE(field->cursorPosition(), shown.size());
        }
        screens().registration->closeScreen();
    }

    void keyFieldsKeepTheCursorWhereTheStudentTypes()
    {
        for (QLineEdit* field : keyFields()) {
            field->clear();
            gui::type(field, "abc");
            field->setCursorPosition(1);
            // With the cursor after "A", the emoji vanishes and ß goes in at position 1, giving
            // "AßBC" with the cursor at 2. Rewriting the field with a plain setText() would send
            // the cursor to the end, and the next character would land after "C".
            gui::type(field, QString::fromUtf8("😀ß"));
            QCOMPARE(field->text(), QString::fromUtf8("AßBC"));
            QCOMPARE(field->cursorPosition(), 2);
            gui::type(field, QString::fromUtf8("ÿ"));
            QCOMPARE(field->text(), QString::fromUtf8("AßŸBC"));
            QCOMPARE(field->cursorPosition(), 3);
        }
        screens().registration->closeScreen();
    }

    void pastedKeysAreFilteredBeforeTheyAreCut_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("cursorAfter");
        // The two ideograms are removed first, then the ten letters left are cut to eight. Cutting
        // first would leave only "ABCDEF".
        QTest::newRow("empty field") << "" << 0 << QString::fromUtf8("漢字abcdefghij") << "ABCDEFGH" << 8;
        QTest::newRow("in the middle") << "ab" << 1 << QString::fromUtf8("Ωxß") << QString::fromUtf8("AXßB") << 3;
        // Two of the eight places are taken, so six digits fit: they go in after "A", the cursor
        // ends at 1 + 6 = 7, and "B" is kept. The paste is shortened, not the text already there.
        QTest::newRow("cut at the end of the paste") << "ab" << 1 << "123456789"
                                                     << "A123456B" << 7;
        // No room is left, so nothing is inserted and the cursor stays where it was.
        QTest::newRow("full field") << "abcdefgh" << 2 << "xy"
                                    << "ABCDEFGH" << 2;
        QTest::newRow("only foreign characters") << "ab" << 2 << QString::fromUtf8("Ωλ😀") << "AB" << 2;
    }
    void pastedKeysAreFilteredBeforeTheyAreCut()
    {
        QFETCH(QString, before);
        QFETCH(int, cursor);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        QFETCH(int, cursorAfter);
        for (QLineEdit* field : keyFields()) {
            field->clear();
            gui::type(field, before);
            field->setCursorPosition(cursor);
            // The paste goes through the clipboard and Ctrl+V, so the field receives the text in
            // one piece rather than key by key.
            QGuiApplication::clipboard()->setText(pasted);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(field->text(), shown);
            QCOMPARE(field->cursorPosition(), cursorAfter);
        }
        screens().registration->closeScreen();
    }

    void keysOutsideTheCodePageNoLongerShareAnAccount()
    {
        QVERIFY(logInOrRegister("?1", "?1", "ana", 0).menu);
        // "Ω1" shows as "1", a key of its own: registration opens instead of the account of "?1" (and
        // refuses the empty confirmation).
        QString refused;
        gui::acceptNextNotice(&refused);
        // No confirmation is passed, so the empty one does not match "1" and the registration is
        // refused.
        const Outcome other = logInOrRegister(QString::fromUtf8("Ω1"));
        QVERIFY(other.registration);
        QVERIFY(!other.menu);
        QCOMPARE(refused, QStringLiteral("Tu clave de usuario no coincide. Intenta de nuevo"));
        QCOMPARE(screens().registration->keyField->text(), QStringLiteral("1"));

        // The ideogram in the confirmation is filtered out, so both fields hold "€Ÿß" and match.
        const Outcome accented = logInOrRegister(QString::fromUtf8("€ÿß"), QString::fromUtf8("漢€ÿß"), "luis", 1);
        QVERIFY(accented.menu);
        const ResultSet rows = accounts();
        QCOMPARE(rows.count(), 2);
        QCOMPARE(rows.text(1, "USUA_LOGIN"), enciphered(QString::fromUtf8("€Ÿß")));
        QVERIFY(rows.text(1, "USUA_LOGIN") != enciphered(QStringLiteral("??SS")));
        // Without the emoji this is the same key "€Ÿß", so the menu opens directly on account 2.
        QVERIFY(logInOrRegister(QString::fromUtf8("😀€Ÿß")).menu);
        QCOMPARE(Variables::UserId, 2);
        gui::acceptNextNotice();
        // A typed question mark is kept as a character of its own, so "?Ÿß" is a third key.
        // Registration opens, and the empty confirmation keeps the count at two.
        QVERIFY(logInOrRegister(QString::fromUtf8("?ÿß")).registration);
        QCOMPARE(accounts().count(), 2);
    }

    void nameFilterDropsWhatIsNotALetter()
    {
        QLineEdit* name = screens().registration->nameField;
        name->clear();
        // Ñ, ú, ñ, í, the digit and the hyphen are dropped while spaces stay. Removing the "2"
        // leaves the spaces on both sides of it, hence the double space in the result.
        gui::type(name, QString::fromUtf8("Ñandú 2 Peña-Díaz ok"));
        QCOMPARE(name->text(), QStringLiteral("AND  PEADAZ OK"));
    }

    void sameKeyTwiceTakesTheOlderAccount()
    {
        // Only a database without the unique key on the login (as one made before it, with its
        // duplicates not yet separated) can hold a key twice.
        Connection db(Connection::mainDatabase);
        db.connect();
        db.execute("DROP INDEX UQ_USUARIOS_LOGIN");
        db.commit();
        // Id 7 is inserted before id 3, so taking the first row inserted would give 7. Expecting 3
        // shows that the lowest id decides.
        db.append("ADM_USUARIOS", { { "USUA_ID", 7 }, { "USUA_LOGIN", enciphered("DOBLE") }, { "USUA_AREA", "6" } });
        db.append("ADM_USUARIOS", { { "USUA_ID", 3 }, { "USUA_LOGIN", enciphered("DOBLE") }, { "USUA_AREA", "2" } });
        db.disconnect();
        // Runs on every exit, including a failed check. Both rows are deleted first, because a
        // unique index cannot be created over duplicate keys.
        auto restore = qScopeGuard([&] {
            db.connect();
            db.execute("DELETE FROM ADM_USUARIOS WHERE USUA_ID IN (3, 7)");
            db.commit();
            db.execute("CREATE UNIQUE INDEX UQ_USUARIOS_LOGIN ON ADM_USUARIOS (USUA_LOGIN)");
            db.disconnect();
        });
        QVERIFY(logInOrRegister("doble").menu);
        QCOMPARE(Variables::UserId, 3);
        QCOMPARE(Variables::AreaCode, QStringLiteral("2"));
    }

    void missingDatabaseIsToldAndNothingElse()
    {
        const QString path = folder->path() + Connection::mainDatabase;
        QVERIFY(QFile::rename(path, path + ".aparte"));
        // Puts the database back on every way out; the next test starts by deleting rows from it.
        auto restore = qScopeGuard([&] { QFile::rename(path + ".aparte", path); });
        QString text;
        gui::acceptNextNotice(&text);
        const Outcome login = logInOrRegister("ana");
        QCOMPARE(text, guidance::missingDatabaseNotice());
        QVERIFY(!login.registration && !login.menu);

        // The login stops at the missing database and never leads to registration, so that screen
        // is opened directly with the user name set by hand.
        Variables::UserName = QStringLiteral("ANA");
        RegistrationScreen* reg = screens().registration;
        reg->showScreen();
        gui::type(reg->confirmationField, "ana");
        gui::type(reg->nameField, "ana");
        Outcome outcome;
        // Armed only to detect a menu that should not open.
        leaveMenuWhenShown(outcome);
        gui::acceptNextNotice(&text);
        QTest::mouseClick(reg->acceptButton, Qt::LeftButton);
        QCOMPARE(text, guidance::missingDatabaseNotice());
        QVERIFY(!outcome.menu);
        reg->closeScreen();
    }

    // Every graphic button of every screen takes the focus by Tab, never by a click; Enter and Space
    // press the focused one (Enter on a button is no login), and the focused button wears a frame.
    void keyboardReachesEveryGraphicButton()
    {
        // Qt::TabFocus leaves out focus by click; the default policy of a push button would accept
        // both.
        for (GraphicButton* b : findAllButtons())
            QVERIFY2(b->focusPolicy() == Qt::TabFocus, qPrintable(b->objectName()));
        LoginScreen* login = screens().login;
        login->showScreen();
        login->activateWindow();
        login->keyField->clear();
        login->keyField->setFocus();
        // Key presses are sent to the application's focus widget, which is only set once the
        // window is active.
        QVERIFY(QTest::qWaitForWindowActive(login));
        // The six-step limit makes a broken tab order end in the failed comparison below instead
        // of an endless loop.
        for (int i = 0; i < 6 && QApplication::focusWidget() != login->exitButton; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), login->exitButton);
        // Kept to compare with the unfocused picture further down; the two must differ, since the
        // frame is drawn only with focus.
        const QImage focused = login->exitButton->grab().toImage();
        // Exit requests are counted during the tests rather than ending the process, so each press
        // must raise the count by exactly one.
        const int before = gui::terminateCount();
        QTest::keyClick(login->exitButton, Qt::Key_Return);
        QCOMPARE(gui::terminateCount(), before + 1);
        QTest::keyClick(login->exitButton, Qt::Key_Space);
        QCOMPARE(gui::terminateCount(), before + 2);
        login->keyField->setFocus();
        QVERIFY(login->exitButton->grab().toImage() != focused);
        // A click does not give the button the focus.
        QTest::mouseClick(login->exitButton, Qt::LeftButton);
        QVERIFY(QApplication::focusWidget() != login->exitButton);
        QCOMPARE(gui::terminateCount(), before + 3);
    }

    void exitButtonsEndTheProgram()
    {
        // The count carries over from earlier tests, so only the difference is compared.
        const int before = gui::terminateCount();
        screens().login->showScreen();
        QTest::mouseClick(screens().login->exitButton, Qt::LeftButton);
        QTest::mouseClick(screens().registration->exitButton, Qt::LeftButton);
        QCOMPARE(gui::terminateCount(), before + 2);
    }
};

OSKA_GUI_TEST_MAIN(TestLogin)
#include "test_login.moc"
