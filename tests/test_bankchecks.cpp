// The editorial checks of the bank: explanations that name an option by its place, questions that repeat
// another, characters the font cannot draw, keys given away by their length, and the counts per topic
// and level, directly and through `oskadb check`.

#include "support/Fixture.h"

#include "tools/BankChecks.h"
#include "tools/Content.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

using namespace content;

Question question(int id, const QString& text, const QStringList& options, int key, int caseId = 0)
{
    Question q;
    q.id = id;
    q.subject = id / 1000;
    q.topic = QStringLiteral("Tema");
    q.level = 2;
    q.caseId = caseId;
    q.text = normalizeMarkup(text);
    // The option whose index equals the key is the one marked correct, counting from 0.
    for (int i = 0; i < options.size(); ++i)
        q.options.append({ normalizeMarkup(options[i]), i == key });
    q.explanation = QStringLiteral("Explicación.");
    q.at = { QStringLiteral("bank/prueba.yaml"), id % 1000 };
    return q;
}

// The shipped bank (the background that weighs how common each piece of text is) with `extra` in place
// of any question of the same id.
Content bankWith(const QList<Question>& extra)
{
    Content c = load(fixture::sourceContent());
    // The ids are gathered first so that the old questions go before the new ones are appended.
    // With the two steps the other way round, removeIf would also take out the questions just
    // added.
    QSet<int> ids;
    for (const Question& q : extra)
        ids.insert(q.id);
    c.questions.removeIf([&](const Question& q) { return ids.contains(q.id); });
    c.questions.append(extra);
    return c;
}

// Similarity of every compared pair of questions, by their ids.
QHash<QPair<int, int>, double> scores(const Content& c)
{
    // The threshold of 0.0 and the empty allow list keep low scores in the result, so a test can
    // assert that a pair is unlike as well as alike. The two members of a SimilarPair are
    // positions in c.questions, not ids, and are translated here. The smaller id goes first in the
    // key, so each pair has a single entry whichever way round it came.
    QHash<QPair<int, int>, double> out;
    for (const checks::SimilarPair& p : checks::similarPairs(c, {}, 0.0)) {
        const int x = c.questions[p.first].id, y = c.questions[p.second].id;
        out.insert({ std::min(x, y), std::max(x, y) }, p.score);
    }
    return out;
}

// Takes the ids in either order, as it sorts them the way scores() does. A pair that is not in the
// table gives 0.0, so a result of zero can also mean that the two were not compared.
double scoreOf(const QHash<QPair<int, int>, double>& scores, int a, int b)
{
    return scores.value({ std::min(a, b), std::max(a, b) });
}

// Keeps the messages in which the pattern is found anywhere, in their original order. Callers that
// mean the start of the message must write ^ themselves.
QStringList problemsMatching(const QStringList& problems, const QString& pattern)
{
    const QRegularExpression re(pattern);
    QStringList out;
    for (const QString& p : problems)
        if (re.match(p).hasMatch())
            out << p;
    return out;
}

// P(X >= k) for X binomial (n, 1/4).
double binomialTail(int n, int k)
{
    // Adds the terms from k to n. A k above n gives 0, and k = 0 gives 1 but for rounding.
    double sum = 0;
    for (int i = k; i <= n; ++i) {
        // Builds the binomial coefficient C(n, i) factor by factor. Multiplying before dividing
        // keeps it whole at each step, since after step j it holds C(n - i + j, j). For n = 4 and
        // i = 2 it goes 1 * 3 / 1 = 3, then 3 * 4 / 2 = 6.
        double ways = 1;
        for (int j = 1; j <= i; ++j)
            ways = ways * (n - i + j) / j;
        sum += ways * std::pow(0.25, i) * std::pow(0.75, n - i);
    }
    return sum;
}

// The exit code stays at -1 when the program did not start or did not finish in time, which keeps
// that case apart from the 0 and 1 that the checks return.
struct Run {
    int exitCode = -1;
    QString out, err;
};

// Runs the built command-line program, so it must have been built before this test runs. Both
// outputs are read after the process ends and decoded as UTF-8, because the messages carry accents
// and angle quotes.
Run oskadb(const QStringList& arguments)
{
    QProcess p;
    p.start(fixture::builtProgramFolder() + QStringLiteral("/oskadb"), arguments);
    Run r;
    // Waits up to 60 seconds. On failure the empty result goes back to the caller, whose
    // comparison of the exit code then fails, and the destructor of QProcess kills a process that
    // is still running.
    if (!p.waitForFinished(60000))
        return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

}

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. The tests share no members: each builds its own Content, from the shipped bank, from
// a fixture in a temporary folder or from questions made in memory, so they can run alone or in
// any order.
class TestBankChecks : public QObject {
    Q_OBJECT
private slots:
    void placeReferences_data()
    {
        // Each row gives an explanation, the statement of its question and the fragment expected
        // back. The fragment keeps the capitals and accents of the explanation, so it must be
        // written the same way here. The rows come in two groups, references that must be found
        // and ordinals that must be left alone, and a change to the rules has to hold for both.
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("found"); // empty: no reference
        const QString none;
        // Options named by their place.
        QTest::newRow("two first") << "El 6 muestra que las dos primeras son falsas." << none << "las dos primeras";
        QTest::newRow("third option") << "La tercera opción exagera el matiz del quinto párrafo." << none
                                      << "La tercera opción";
        QTest::newRow("last option") << "Por eso la última opción contradice el texto." << none << "la última opción";
        // A letter counts as a place too, and here the fragment starts at the noun, without the
        // article.
        QTest::newRow("option letter") << "La opción C confunde causa y efecto." << none << "opción C";
        // The fragment is not a verbatim slice: the bracket comes back set apart by a space that
        // the explanation does not have.
        QTest::newRow("item letter") << "El inciso b) generaliza sin fundamento." << none << "inciso b )";
        QTest::newRow("item in parentheses") << "El inciso (a) repite el dato." << none << "inciso ( a )";
        QTest::newRow("key is the second") << "La respuesta correcta es la segunda." << none << "la segunda";
        QTest::newRow("the one above") << "La de arriba es la única que respeta la regla." << none << "La de arriba";
        QTest::newRow("first of the options")
            << "La primera de las opciones omite un dato." << none << "La primera de las opciones";
        QTest::newRow("first and third") << "La primera y la tercera confunden los términos." << none << "La primera";
        QTest::newRow("last two") << "Las dos últimas suponen lo que el texto niega." << none << "Las dos últimas";
        QTest::newRow("previous option") << "También la opción anterior sería posible." << none << "la opción anterior";
        // Here the statement decides. It asks which sentence is meant, so the options are
        // sentences and a bare "La última" points at one of them. The next two rows depend on
        // their statements in the same way, for "oración" and "títulos".
        QTest::newRow("options are sentences") << "Las oraciones se unen sin nexo. La última es una oración simple."
                                               << "¿Qué oración compuesta es yuxtapuesta?"
                                               << "La última";
        QTest::newRow("first sentence as option") << "En la primera oración las comas son correctas."
                                                  << "¿Qué oración tiene un error de puntuación?"
                                                  << "la primera oración";
        QTest::newRow("first title as option") << "El primer título contradice su tesis."
                                               << "¿Cuál de los siguientes títulos sería el más adecuado?"
                                               << "El primer título";
        QTest::newRow("without accents") << "la ultima opcion exagera" << none << "la ultima opcion";
        // Ordinals about the problem.
        QTest::newRow("conjugation") << "Es un verbo de la primera conjugación." << none << none;
        QTest::newRow("person") << "Está en tercera persona del singular." << none << none;
        QTest::newRow("syllable") << "El acento cae en la penúltima sílaba." << none << none;
        // "el último" has no noun of its own, but it goes back to the paragraph named just before,
        // so it is not an option.
        QTest::newRow("paragraph") << "El primer párrafo plantea el problema y el último lo resuelve." << none << none;
        QTest::newRow("first time") << "Lo vio por primera vez; la primera vez que habló, calló." << none << none;
        QTest::newRow("digits") << "Hay 5 opciones para la primera cifra, 4 para la segunda y 3 para la tercera."
                                << none << none;
        QTest::newRow("equation") << "De la segunda ecuación, y = 3x − 7." << none << none;
        QTest::newRow("former minister") << "Se dice «el ex primer ministro»: el ex primer ministro habló." << none
                                         << none;
        QTest::newRow("last show") << "La película vieja se eligió solo para la última función." << none << none;
        // Quoted words belong to the text under discussion and not to the explanation. This row
        // and the next two cover the three ways of quoting: angle quotes, straight quotes and
        // italics. The straight-quoted one repeats the wording of the first row, which is a
        // reference when it stands unquoted.
        QTest::newRow("quoted passage") << "El narrador recuerda «la primera que se proyectó» en el pueblo." << none
                                        << none;
        QTest::newRow("straight quotes") << "El texto dice \"las dos primeras son falsas\" en broma." << none << none;
        QTest::newRow("italic quote") << "<i>La primera</i> es el título del cuento." << none << none;
        QTest::newRow("syllable is the last") << "Es aguda la palabra cuya sílaba tónica es la última." << none << none;
        QTest::newRow("before the antepenultimate") << "La tónica está antes de la antepenúltima." << none << none;
        QTest::newRow("equations named before") << "De las dos últimas ecuaciones, x = y + 1; al sustituir en la "
                                                   "primera, y = 2."
                                                << none << none;
        // The counterpart of "La de arriba" above: the same words are innocent once a feminine
        // noun, here "cara", has been named for them to refer to.
        QTest::newRow("cube faces") << "La cara de abajo es la opuesta a la de arriba; 4 aristas en la de abajo."
                                    << none << none;
        QTest::newRow("of the cycle") << "Como 2023 = 4 × 505 + 3, la cifra es la tercera del ciclo." << none << none;
        // The noun that the ordinals refer to may stand in an earlier sentence, so looking at the
        // current sentence alone is not enough.
        QTest::newRow("rows named before") << "Se suman las filas. Emparejando la primera con la última se forman "
                                              "parejas de 11."
                                           << none << none;
        QTest::newRow("letters named before") << "La primera letra avanza y la segunda retrocede." << none << none;
        // The word "opciones" with a number in front speaks of ways to choose in a counting
        // problem, not of the answers offered.
        QTest::newRow("options to choose") << "Hay 5 opciones a elegir para cada lugar." << none << none;
        QTest::newRow("answer to") << "La respuesta a la pregunta está en el segundo párrafo." << none << none;
        // The statement asks about a sentence as in the rows above, but one "del texto", and the
        // explanation says so too. The ordinal therefore counts sentences of the passage.
        QTest::newRow("last sentence of the text") << "En la última oración del texto el autor resume su tesis."
                                                   << "¿Qué oración del texto resume la tesis?" << none;
        // The noun comes after the second ordinal and serves both. Compare "La primera y la
        // tercera confunden", where a verb follows and the ordinals stand for options.
        QTest::newRow("first and second war")
            << "Entre la primera y la segunda guerra pasaron veinte años." << none << none;
    }
    void placeReferences()
    {
        QFETCH(QString, explanation);
        QFETCH(QString, statement);
        QFETCH(QString, found);
        // Both texts go through normalizeMarkup first, as question() does with the statement and
        // the options.
        QCOMPARE(checks::placeReference(normalizeMarkup(explanation), normalizeMarkup(statement)), found);
    }

    void nearDuplicatesOnKnownPairs()
    {
        // The two problems of 1251 that reappeared in 1252 with other words, as they stood in the bank.
        const QList<Question> known = {
            question(1251079,
                "La media de cinco números es 12. Si se agrega el número 18 al conjunto, ¿cuál es la nueva media?",
                { "13", "15", "12", "14" }, 0),
            question(1252109,
                "El promedio de cinco números es 12. Si se agrega un sexto número, el 18, ¿cuál es el nuevo "
                "promedio?",
                { "15", "14", "16", "13" }, 3),
            question(1251019,
                "El precio de un producto aumenta un 20 % y, después, el nuevo precio baja un 20 %. ¿Qué ocurre con "
                "el precio final respecto al original?",
                { "Queda igual", "Aumenta 4 %", "Disminuye 4 %" }, 2),
            question(1252106,
                "El precio de un artículo sube un 20 % y, después, el nuevo precio baja un 20 %. Respecto al precio "
                "original, el precio final es:",
                { "igual.", "4 % mayor.", "4 % menor.", "2 % menor." }, 2),
            // Same kind of problem, other numbers; the same stem with another key; the same stem in two
            // passages.
            question(1251901, "El precio de un producto aumenta un 10 % y, después, baja un 10 %. ¿Qué ocurre?",
                { "Queda igual", "Disminuye 1 %", "Aumenta 1 %" }, 1),
            question(1253901, "¿Cuál de las siguientes palabras está mal escrita?",
                { "umedad", "hueso", "hielo", "huevo" }, 0),
            question(1253902, "¿Cuál de las siguientes palabras está mal escrita?",
                { "invitar", "imvitar", "enviar", "ámbar" }, 1),
            question(1254901, "¿Cuál es la idea principal del texto?", { "Una", "Otra", "La clave" }, 2, 125401),
            question(1254902, "¿Cuál es la idea principal del texto?", { "Una", "Otra", "La clave" }, 2, 125402),
        };
        // The questions are scored inside the whole bank and not on their own, because the weights
        // of the words depend on it. The scores can therefore move when the shipped bank changes,
        // and for that reason the tests compare with the threshold instead of with exact values.
        const Content c = bankWith(known);
        const auto all = scores(c);
        const double mean = scoreOf(all, 1251079, 1252109);
        const double percent = scoreOf(all, 1251019, 1252106);
        QVERIFY2(mean >= checks::duplicateThreshold, qPrintable(QString::number(mean)));
        QVERIFY2(percent >= checks::duplicateThreshold, qPrintable(QString::number(percent)));
        // The wording is almost that of a true duplicate, but 10 % in place of 20 % makes it
        // another exercise. The numbers must weigh enough to keep the pair under the threshold.
        const double otherNumbers = scoreOf(all, 1251019, 1251901);
        QVERIFY2(otherNumbers < checks::duplicateThreshold, qPrintable(QString::number(otherNumbers)));
        // The stems are identical and the options differ, so the options have to count in the
        // score.
        const double sameStem = scoreOf(all, 1253901, 1253902);
        QVERIFY2(sameStem < checks::duplicateThreshold, qPrintable(QString::number(sameStem)));
        // The stem, options and key are the same and the passage ids differ, 125401 and 125402.
        // The zero is what scoreOf gives for a pair missing from the table.
        QCOMPARE(scoreOf(all, 1254901, 1254902), 0.0); // different passages are not compared
        QVERIFY(scoreOf(all, 1251079, 1251019) < 0.2);

        // An allowed family is marked as such; the other pair still counts.
        checks::AllowList allowed;
        allowed.families.append({ { 1251079, 1252109 }, {} });
        // Counts the pair that is not allowed. Without the count the loop would also pass if that
        // pair were missing from the result, and comparing with 1 shows too that it is listed
        // once.
        int flagged = 0;
        for (const checks::SimilarPair& p : checks::similarPairs(c, allowed, checks::duplicateThreshold)) {
            // Compared as sets, because the order of the two questions within a pair does not
            // matter here.
            const QSet<int> ids = { c.questions[p.first].id, c.questions[p.second].id };
            if (ids == QSet<int> { 1251079, 1252109 })
                QVERIFY(p.allowed);
            if (ids == QSet<int> { 1251019, 1252106 }) {
                QVERIFY(!p.allowed);
                ++flagged;
            }
        }
        QCOMPARE(flagged, 1);
    }

    void allowListIsReadWithItsLines()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath(QString::fromLatin1(checks::allowListFile)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("- ids: [1251001, 1251002]\n  reason: \"Piden cosas distintas.\"\n"
                "- ids: [1251003]\n  reason: \"Sola.\"\n"
                "- ids: [1251004, uno]\n  reason: \"Mal escrita.\"\n");
        // Closing flushes the text to disk, and readAllowList opens the file by itself from the
        // folder.
        f.close();
        QStringList problems;
        const checks::AllowList list = checks::readAllowList(dir.path(), problems);
        // Asked in the opposite order to the file: an allowed family has no direction.
        QVERIFY(list.allows(1251002, 1251001));
        QVERIFY(!list.allows(1251001, 1251004));
        QCOMPARE(problems.size(), 2);
        QVERIFY2(problems[0].startsWith(QLatin1String("allowed-similar.yaml:3:")), qPrintable(problems[0]));
        QVERIFY2(problems[1].startsWith(QLatin1String("allowed-similar.yaml:5:")), qPrintable(problems[1]));
    }

    void missingGlyphsNamedWithFileAndLine()
    {
        QTemporaryDir dir;
        fixture::writeContent(dir.path());
        const QString file = QDir(dir.path()).filePath(QStringLiteral("bank/1251/preguntas.yaml"));
        // The explanation of 1251001 and the first option of 1251002; characters the font has stay silent.
        fixture::replaceInFile(file, QStringLiteral("explanation: \"Porque sí.\""),
            QStringLiteral("explanation: \"∛27 = 3 y √9 = 3, π ≤ 4, año\u00a0—\""));
        fixture::replaceInFile(file, QStringLiteral("\"Opción 1 de 2\""), QStringLiteral("\"Opción 1 de 2 漢\""));
        const Content c = load(dir.path());
        QStringList problems;
        checks::checkGlyphs(c, problems);
        // The exact count shows that √, π, ≤, ñ, the no-break space and the dash in the same
        // explanation raise nothing.
        QCOMPARE(problems.size(), 2);
        // The message names the character, its code point and the part of the question it stands
        // in, at the line of that question: 3 for the first and 13 for the second.
        QCOMPARE(problems[0],
            QStringLiteral("bank/1251/preguntas.yaml:3: la pregunta 1251001: «∛» (U+221B) de la explicación no está "
                           "en la fuente Liberation Sans"));
        QVERIFY2(problems[1].startsWith(QStringLiteral("bank/1251/preguntas.yaml:13: la pregunta 1251002: «漢» "
                                                       "(U+6F22) de la opción 1")),
            qPrintable(problems[1]));
    }

    // A picture must draw, with a size, and its words must be in the program's font; each fault names the
    // text that shows the picture.
    void picturesThatCannotBeShown_data()
    {
        QTest::addColumn<QByteArray>("svg");
        QTest::addColumn<QString>("fault");
        // A shared opening with a valid size, so that the rows built on it differ in their content
        // alone.
        const QByteArray open = "<svg xmlns='http://www.w3.org/2000/svg' width='80' height='20'>";
        QTest::newRow("good") << open + "<text x='2' y='15' font-family='Liberation Sans' font-size='12'>A</text></svg>"
                              << QString();
        // The font may come from the style attribute as well as from font-family itself.
        QTest::newRow("style") << open + "<text style='font-family: Liberation Sans; font-size: 12px'>A</text></svg>"
                               << QString();
        // With no text in the picture there is no font to name, so the lack of a font-family is
        // not a fault.
        QTest::newRow("no words") << open + "<rect width='8' height='8'/></svg>" << QString();
        QTest::newRow("cut short") << open + "<rect width='8'" << QStringLiteral("no es un dibujo SVG válido");
        QTest::newRow("not svg") << QByteArray("PNG") << QStringLiteral("no es un dibujo SVG válido");
        // This one is well-formed XML, but with no area there is nothing to show, and it gets the
        // same message as a broken file.
        QTest::newRow("no size") << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='0' height='0'/>")
                                 << QStringLiteral("no es un dibujo SVG válido");
        QTest::newRow("another font") << open + "<text font-family='DejaVu Sans'>A</text></svg>"
                                      << QStringLiteral("usa la letra «DejaVu Sans»");
        // The name begins with that of the right font, so the comparison must take the whole name
        // and not just its start.
        QTest::newRow("narrow") << open + "<text font-family='Liberation Sans Narrow'>A</text></svg>"
                                << QStringLiteral("usa la letra «Liberation Sans Narrow»");
        QTest::newRow("font not named") << open + "<text x='2' y='15'>A</text></svg>"
                                        << QStringLiteral("textos sin font-family");
        QTest::newRow("accents and signs") << open
                + "<text font-family='Liberation Sans' font-weight='bold'>Música "
                  "25 % · 7° × 3 &lt; 2</text></svg>"
                                           << QString();
        QTest::newRow("a character the font lacks")
            << open + "<text font-family='Liberation Sans'>" + QString::fromUtf8("∛8").toUtf8() + "</text></svg>"
            << QStringLiteral("tiene «∛» (U+221B), que no está en la fuente Liberation Sans");
    }
    void picturesThatCannotBeShown()
    {
        QFETCH(QByteArray, svg);
        QFETCH(QString, fault);
        Content c;
        c.pictures << Picture { QStringLiteral("1252/figura.svg"), svg, { QStringLiteral("bank/1252/a.yaml"), 7 } };
        QStringList problems;
        checks::checkPictures(c, problems);
        if (fault.isEmpty()) {
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
            return;
        }
        // Exactly one message: a picture that does not draw must not also be blamed for its font.
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.first().startsWith(QStringLiteral("bank/1252/a.yaml:7: la imagen «1252/figura.svg» ")),
            qPrintable(problems.first()));
        QVERIFY2(problems.first().contains(fault), qPrintable(problems.first()));
    }

    void longestKeyRate()
    {
        Content c;
        // The two subjects get 20 questions each. In 1252 the key moves through the three
        // positions with n % 3, although with equal lengths its position makes no difference.
        for (int n = 1; n <= 20; ++n) {
            // 1251: the key is always the longest option.
            c.questions << question(
                1251000 + n, QStringLiteral("P"), { "corta", "breve", "una opción claramente más larga", "otra" }, 2);
            // 1252: all options equally long; the rate is chance.
            c.questions << question(1252000 + n, QStringLiteral("P"), { "abcd", "efgh", "ijkl" }, n % 3);
        }
        // 1253: the key shares the longest length with one other option (half a point), then is the shortest.
        c.questions << question(1253001, QStringLiteral("P"), { "larga", "largo", "no", "si" }, 0)
                    << question(1253002, QStringLiteral("P"), { "a", "larga", "larga2", "larga3" }, 0);
        const QList<checks::LongestKey> rates = checks::longestKeyRates(c);
        // There is one entry per subject in the order of their numbers, 1251 to 1254, and 1254 is
        // listed although it has no questions here.
        QCOMPARE(rates.size(), 4);
        QCOMPARE(rates[0].rate, 1.0);
        QCOMPARE(rates[0].chance, 0.25);
        // With three options of equal length each question gives the key a third of a point.
        // QCOMPARE allows a small rounding difference between doubles, which a sum of thirds
        // needs.
        QCOMPARE(rates[1].rate, 1.0 / 3);
        QCOMPARE(rates[1].chance, 1.0 / 3);
        // The first question of 1253 gives 0.5, since "larga" and "largo" tie, and the second
        // gives 0: (0.5 + 0) / 2 = 0.25.
        QCOMPARE(rates[2].rate, 0.25);
        QCOMPARE(rates[2].questions, 2);
        QCOMPARE(rates[3].questions, 0);

        QTemporaryDir dir;
        const checks::Report report = checks::run(c, dir.path(), false);
        // Just 1251 is refused, at 100 % against 25 %. Subjects 1252 and 1253 sit at chance and
        // 1254 is empty. The pattern asks for "en la materia" so that messages about single topics
        // are not counted.
        QCOMPARE(
            problemsMatching(report.problems, QStringLiteral("^bank/: en la materia.*opción más larga")).size(), 1);
        QVERIFY2(problemsMatching(report.problems, QStringLiteral("^bank/: en la materia 1251 .* 100,0 %")).size() == 1,
            qPrintable(report.problems.join('\n')));
        // The line with the rate is reported for a subject that passes too. Percentages have a
        // decimal comma.
        QVERIFY(report.lines.contains(QStringLiteral(
            "Materia 1252: la clave es la opción más larga en el 33,3 % de las preguntas (al azar, 33,3 %)")));
    }

    // Per topic, the key as the longest and as the shortest option against chance, by an exact two-sided
    // test at 1 %. A question is written as a letter: L key the longest, S the shortest, M neither (four
    // options of lengths 1 to 4); T the key tied with one other option for the longest and U for the
    // shortest (lengths 1, 1, 2, 2); E all four options equally long. With four untied options the count
    // is binomial (20, 1/4): 10 of 20 has p = 2.8 %, 11 of 20 has 0.78 %; none has 0.63 %, one has 4.9 %.
    // A shared tie counts half a point with probability 1/2, so 16 T and 4 U are 2 × P(Bin(20, 1/2) ≥ 16)
    // = 1.2 % on both sides and pass, 17 T and 3 U are 0.26 % and fail on both.
    void topicLengths_data()
    {
        QTest::addColumn<QString>("shape"); // "topic:letters|topic:letters"
        QTest::addColumn<QStringList>("refused"); // "topic side advice"
        QTest::addColumn<double>("longestP"); // of the first topic; negative: not compared
        // Gives a run of equal letters, so n(5, 'L') is "LLLLL". Each topic must add up to 20
        // letters, because the test divides by 20 and looks for "20 preguntas" in the message.
        const auto n = [](int count, char letter) { return QString(count, QLatin1Char(letter)); };
        QTest::newRow("at chance") << "A:" + n(5, 'L') + n(5, 'S') + n(10, 'M') << QStringList() << 1.0;
        QTest::newRow("longest 10 of 20")
            << "A:" + n(10, 'L') + n(5, 'S') + n(5, 'M') << QStringList() << 2 * binomialTail(20, 10);
        QTest::newRow("longest 11 of 20") << "A:" + n(11, 'L') + n(5, 'S') + n(4, 'M')
                                          << QStringList { "A larga alargue" } << 2 * binomialTail(20, 11);
        QTest::newRow("longest 1 of 20") << "A:" + n(1, 'L') + n(5, 'S') + n(14, 'M') << QStringList() << -1.0;
        // The test is two-sided, so a key that is never the longest gives itself away as well. The
        // p expected is twice the chance of no hits, 2 * 0.75^20 = 0.63 %, and the advice turns
        // round: shorten the distractors.
        QTest::newRow("longest never") << "A:" + n(5, 'S') + n(15, 'M') << QStringList { "A larga acorte" }
                                       << 2 * std::pow(0.75, 20);
        // For the shortest option the advice is the reverse of that for the longest: a key that is
        // never the shortest calls for longer distractors, and one that is so too often for
        // shorter ones.
        QTest::newRow("shortest never") << "A:" + n(5, 'L') + n(15, 'M') << QStringList { "A corta alargue" } << 1.0;
        QTest::newRow("shortest 11 of 20")
            << "A:" + n(5, 'L') + n(11, 'S') + n(4, 'M') << QStringList { "A corta acorte" } << -1.0;
        QTest::newRow("16 tied keys") << "A:" + n(16, 'T') + n(4, 'U') << QStringList() << -1.0;
        // One cause gives two refusals. The key scores 17 / 2 = 8.5 as the longest and 3 / 2 = 1.5
        // as the shortest, where chance would give 5 for both.
        QTest::newRow("17 tied keys") << "A:" + n(17, 'T') + n(3, 'U')
                                      << QStringList { "A larga alargue", "A corta alargue" } << -1.0;
        // Each question gives a quarter of a point wherever the key is, so the result cannot stray
        // from chance and p is 1.
        QTest::newRow("all equal") << "A:" + n(20, 'E') << QStringList() << 1.0;
        // The subject as a whole is at chance (11 of 40, 27.5 %) while each topic gives the key away.
        QTest::newRow("two topics") << "A:" + n(11, 'L') + n(5, 'S') + n(4, 'M') + "|B:" + n(5, 'S') + n(15, 'M')
                                    << QStringList { "A larga alargue", "B larga acorte" } << -1.0;
    }
    void topicLengths()
    {
        QFETCH(QString, shape);
        QFETCH(QStringList, refused);
        QFETCH(double, longestP);
        Content c;
        // Increased before use, so the first id is 1254001. The messages checked below name
        // subject 1254.
        int id = 1254000;
        for (const QString& part : shape.split('|')) {
            const QString topic = QStringLiteral("Tema ") + part.section(':', 0, 0);
            for (const QChar letter : part.section(':', 1)) {
                // The defaults are the letter M: lengths 1 to 4 with the key on "bb", neither the
                // longest nor the shortest. The other letters change the key, the options or both.
                QStringList options { "a", "bb", "ccc", "dddd" };
                int key = 1;
                if (letter == 'L')
                    key = 3;
                else if (letter == 'S')
                    key = 0;
                else if (letter == 'T' || letter == 'U')
                    options = QStringList { "a", "b", "cc", "dd" }, key = letter == 'T' ? 3 : 0;
                else if (letter == 'E')
                    options = QStringList { "aa", "bb", "cc", "dd" };
                Question q = question(++id, QStringLiteral("P"), options, key);
                // Replaces the fixed topic that question() sets, since the rates are grouped by
                // topic.
                q.topic = topic;
                c.questions << q;
            }
        }
        const QList<checks::TopicLengths> rates = checks::topicLengthRates(c);
        QCOMPARE(rates.size(), shape.count('|') + 1);
        QCOMPARE(rates[0].topic, QStringLiteral("Tema A"));
        QCOMPARE(rates[0].subject, 1254);
        QCOMPARE(rates[0].questions, 20);
        QCOMPARE(rates[0].longest.chance, 0.25);
        QCOMPARE(rates[0].shortest.chance, 0.25);
        // The p is compared with one worked out separately by binomialTail or a power, so a tiny
        // tolerance absorbs the rounding.
        if (longestP >= 0)
            QVERIFY2(std::abs(rates[0].longest.p - longestP) < 1e-12,
                qPrintable(QStringLiteral("%1 / %2").arg(rates[0].longest.p).arg(longestP)));
        const QString first = shape.section('|', 0, 0);
        // An untied key counts 1, a tie of two a half and a tie of four a quarter. For 17 T and 3
        // U that is 8.5 / 20 = 0.425 as the longest and, on the next line, 1.5 / 20 = 0.075 as the
        // shortest.
        QCOMPARE(rates[0].longest.rate, (first.count('L') + first.count('T') / 2.0 + first.count('E') / 4.0) / 20);
        QCOMPARE(rates[0].shortest.rate, (first.count('S') + first.count('U') / 2.0 + first.count('E') / 4.0) / 20);

        QTemporaryDir dir;
        const checks::Report report = checks::run(c, dir.path(), true);
        const QStringList problems = problemsMatching(report.problems, QStringLiteral("^bank/: en el tema"));
        QStringList found;
        // Fixes the whole wording of the message and captures the topic letter, the side and the
        // advice, which joined by spaces have the form of the rows, such as "A larga alargue". A
        // change to the message must be made here too.
        static const QRegularExpression said(
            QStringLiteral("^bank/: en el tema «Tema (.)» de la materia 1254 la clave es la opción más (larga|corta) "
                           "en el [0-9,]+ % de las 20 preguntas \\(al azar, 25,0 %\\): el azar se aleja tanto con una "
                           "probabilidad de [<0-9, ]+ %, menos de 1 %; (alargue|acorte) distractores$"));
        for (const QString& p : problems) {
            const auto m = said.match(p);
            QVERIFY2(m.hasMatch(), qPrintable(p));
            found << m.captured(1) + ' ' + m.captured(2) + ' ' + m.captured(3);
        }
        // The order counts: topics as they come and, within a topic, the longest side before the
        // shortest. New rows must list their refusals that way.
        QCOMPARE(found, refused);
        // Shows why the check goes topic by topic: the excess in A and the lack in B cancel out at
        // the level of the subject, which raises nothing.
        if (QTest::currentDataTag() == QByteArray("two topics"))
            QVERIFY(problemsMatching(report.problems, QStringLiteral("^bank/: en la materia")).isEmpty());
        // Each topic has its line in the report whether it is refused or not.
        QCOMPARE(problemsMatching(report.lines, QStringLiteral("^  1254 Tema [AB] \\(20\\): más larga")).size(),
            rates.size());
    }

    // The bank as shipped passes every check (the build refuses it otherwise), and each reading topic has
    // questions of every level, so that practising one topic at one level always finds some.
    void shippedBankPasses()
    {
        const Content c = load(fixture::sourceContent());
        const checks::Report report = checks::run(c, fixture::sourceContent(), false);
        QVERIFY2(report.problems.isEmpty(), qPrintable(report.problems.join('\n')));
        QVERIFY2(report.warnings.isEmpty(), qPrintable(report.warnings.join('\n')));
        QHash<QString, QSet<int>> levels;
        for (const Question& q : c.questions)
            if (q.subject == 1254)
                levels[q.topic].insert(q.level);
        // Subject 1254 has eight topics. A new one changes this number, and so does a misspelt
        // topic, which would count as a ninth.
        QCOMPARE(levels.size(), 8);
        for (auto it = levels.begin(); it != levels.end(); ++it)
            QVERIFY2(it.value() == (QSet<int> { 1, 2, 3 }), qPrintable(it.key()));
    }

    void countsPerTopicAndLevel()
    {
        QTemporaryDir dir;
        fixture::writeContent(dir.path());
        const Content c = load(dir.path());
        // Question n has the (n % 3 + 1)-th topic of its subject and level fácil, media or difícil for
        // n % 3 = 0, 1, 2: in 1253 Ortografía, Acentuación and Puntuación.
        const QString md = checks::countTable(c, true);
        QVERIFY(md.contains(
            QStringLiteral("### 1253 Estructura de la lengua\n\n| Tema | Fácil | Media | Difícil | Total |")));
        // Topic and level both depend on n % 3, so the 30 questions of a subject fall into three
        // cells of 10 and the rest are 0. The two rows are matched together to fix their order,
        // which is alphabetical: Acentuación comes before Ortografía, the first topic of the
        // fixture.
        QVERIFY(md.contains(QStringLiteral("| Acentuación | 0 | 10 | 0 | 10 |\n| Ortografía | 10 | 0 | 0 | 10 |")));
        QVERIFY(md.contains(QStringLiteral("| **Total** | **10** | **10** | **10** | **30** |")));
        const QString text = checks::countTable(c, false);
        // The plain table pads its columns with spaces, so the pattern accepts any number of them
        // between the figures.
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("\n  Puntuación +0 +0 +10 +10\n"))));
    }

    void oskadbCheckRunsTheChecks()
    {
        // The runs share one folder, and the edit that spoils the content comes last because the
        // runs before it need a bank that passes.
        QTemporaryDir dir;
        fixture::writeContent(dir.path());
        Run r = oskadb({ QStringLiteral("check"), QStringLiteral("--content"), dir.path() });
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(r.out.contains(QStringLiteral("Materia 1254: la clave es la opción más larga en el")));
        QVERIFY(r.out.contains(QStringLiteral("1251 Pensamiento matemático: preguntas por tema y nivel")));

        // Every option of the fixture is as long as the others: each topic is at chance.
        r = oskadb({ QStringLiteral("check"), QStringLiteral("--content"), dir.path(), QStringLiteral("--verbose") });
        QCOMPARE(r.exitCode, 0);
        // The two percentages agree because equal options share the point, and p is therefore 100
        // %. The chance is 25,3 % and not 25 % because it averages one over the number of options,
        // and the questions of the fixture do not all have four.
        QVERIFY2(r.out.contains(QStringLiteral("\n  1253 Ortografía (10): más larga 25,3 % (25,3 %; 100 %), más corta "
                                               "25,3 % (25,3 %; 100 %)\n")),
            qPrintable(r.out));

        r = oskadb({ QStringLiteral("check"), QStringLiteral("--content"), dir.path(), QStringLiteral("--markdown") });
        QCOMPARE(r.exitCode, 0);
        // The output must begin with the heading, with nothing printed before the tables.
        QVERIFY2(r.out.startsWith(QStringLiteral("### 1251 Pensamiento matemático\n")), qPrintable(r.out));

        fixture::replaceInFile(QDir(dir.path()).filePath(QStringLiteral("bank/1252/preguntas.yaml")),
            QStringLiteral("explanation: \"Porque sí.\""),
            QStringLiteral("explanation: \"La tercera opción confunde los datos.\""));
        r = oskadb({ QStringLiteral("check"), QStringLiteral("--content"), dir.path() });
        // A refused bank gives 1, which differs from the -1 that Run keeps when the program could
        // not be run. The problems go to the error output and not to the standard one.
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("bank/1252/preguntas.yaml:3: la explicación de la pregunta 1252001 "
                                               "nombra una opción por su lugar («La tercera opción»)")),
            qPrintable(r.err));
    }
};

// Supplies main(), which runs the slots of the class. The .moc file is included after it because a
// class with Q_OBJECT declared in a .cpp needs its generated code compiled in the same file.
QTEST_MAIN(TestBankChecks)
#include "test_bankchecks.moc"
