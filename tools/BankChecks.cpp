/*
 * Checks a bank of multiple-choice questions for wording, near repeats, undrawable characters,
 * option lengths that give the key away, and out-of-date figures, and gathers the findings in a
 * Report. Stored texts carry markup and entities, so the text checks first reduce them to what is
 * drawn (glyphsOf, visibleText), and word comparisons go through folded, which drops accents and
 * case. Place references are found by walking tokens, near repeats by weighted three-letter pieces
 * multiplied by how far the numbers agree, and length bias by comparing the key with a random
 * choice. run calls the checks in turn and hands back their problems, warnings and information
 * lines, whose messages are in Spanish.
 */
#include "BankChecks.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QMap>
#include <QRawFont>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace content::checks {

namespace {

    // The family every text of the program is drawn in (guidance/Look.cpp).
    const QString fontFamily = QStringLiteral("Liberation Sans");

    // The names are UTF-8 bytes, so a caller must decode them as such, as countTable does with
    // fromUtf8. A code outside the four gives an empty name.
    const char* subjectName(int code)
    {
        switch (code) {
        case 1251:
            return "Pensamiento matemático";
        case 1252:
            return "Pensamiento analítico";
        case 1253:
            return "Estructura de la lengua";
        case 1254:
            return "Comprensión lectora";
        }
        return "";
    }

    // Gives one decimal with a comma and no percent sign: 0.256 becomes "25,6". The messages that
    // use it add the sign themselves.
    QString percent(double fraction) { return QString::number(fraction * 100, 'f', 1).replace('.', ','); }

    // ---- Visible text ---------------------------------------------------------------------------------

    struct Glyph {
        // A whole code point and not a UTF-16 unit, so a character outside the basic plane is one
        // glyph and is looked up in the font as one.
        char32_t cp = 0;
        bool bold = false;
        bool italic = false;
    };

    // An unknown name gives an empty string, which glyphsOf takes to mean that the ampersand is
    // ordinary text. The lookup minds case, so "AMP" is unknown.
    QString decodeNamedEntity(const QString& name)
    {
        static const QHash<QString, QString> names = {
            { QStringLiteral("amp"), QStringLiteral("&") },
            { QStringLiteral("lt"), QStringLiteral("<") },
            { QStringLiteral("gt"), QStringLiteral(">") },
            { QStringLiteral("quot"), QStringLiteral("\"") },
            { QStringLiteral("apos"), QStringLiteral("'") },
            { QStringLiteral("nbsp"), QString(QChar(0x00A0)) },
            { QStringLiteral("laquo"), QString(QChar(0x00AB)) },
            { QStringLiteral("raquo"), QString(QChar(0x00BB)) },
            { QStringLiteral("iexcl"), QString(QChar(0x00A1)) },
            { QStringLiteral("iquest"), QString(QChar(0x00BF)) },
            { QStringLiteral("deg"), QString(QChar(0x00B0)) },
            { QStringLiteral("times"), QString(QChar(0x00D7)) },
            { QStringLiteral("divide"), QString(QChar(0x00F7)) },
            { QStringLiteral("middot"), QString(QChar(0x00B7)) },
            { QStringLiteral("minus"), QString(QChar(0x2212)) },
            { QStringLiteral("ndash"), QString(QChar(0x2013)) },
            { QStringLiteral("mdash"), QString(QChar(0x2014)) },
            { QStringLiteral("hellip"), QString(QChar(0x2026)) },
        };
        return names.value(name);
    }

    // The characters a stored text shows, with the weight and slant each is drawn in. A line break or a
    // table cell is a space; other tags show nothing.
    std::vector<Glyph> glyphsOf(const QString& stored)
    {
        // The anchor ties the match to the position reached by the scan. A letter must follow "<"
        // or "</" at once, so the sign in "a < b" stays visible text.
        static const QRegularExpression tag(QStringLiteral("^<(/?)([A-Za-z]+)[^>]*>"));
        // The digit limits leave room for the last code point, 1114111 or 10FFFF, and keep the
        // number well inside what toUInt can hold.
        static const QRegularExpression entity(
            QStringLiteral("^&(#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,6}|[A-Za-z][A-Za-z0-9]{1,30});"));
        std::vector<Glyph> out;
        out.reserve(stored.size());
        // These are depths and not flags, so text inside nested bold tags stays bold until the
        // outermost one closes.
        int bold = 0, italic = 0;
        auto put = [&](const QString& s) {
            for (char32_t cp : s.toUcs4())
                out.push_back({ cp, bold > 0, italic > 0 });
        };
        // The step is taken inside the body because a tag, an entity and a surrogate pair each use
        // up a different number of units.
        for (qsizetype i = 0; i < stored.size();) {
            const QChar ch = stored.at(i);
            if (ch == '<') {
                const auto m = tag.match(QStringView(stored).mid(i));
                if (m.hasMatch()) {
                    const bool closing = !m.captured(1).isEmpty();
                    const QString name = m.captured(2).toLower();
                    // Only "b" and "i" change the style. The spacing tags give a space on opening
                    // and on closing alike, so "<td>a</td>" has one on both sides of the letter;
                    // visibleText later collapses runs of them.
                    if (name == QLatin1String("b"))
                        bold += closing ? -1 : 1;
                    else if (name == QLatin1String("i"))
                        italic += closing ? -1 : 1;
                    else if (name == QLatin1String("br") || name == QLatin1String("td") || name == QLatin1String("th")
                        || name == QLatin1String("tr") || name == QLatin1String("table") || name == QLatin1String("p"))
                        put(QStringLiteral(" "));
                    i += m.capturedLength(0);
                    continue;
                }
            } else if (ch == '&') {
                const auto m = entity.match(QStringView(stored).mid(i));
                if (m.hasMatch()) {
                    const QString body = m.captured(1);
                    QString decoded;
                    if (body.startsWith('#')) {
                        bool ok = false;
                        const uint cp
                            = body.at(1).toLower() == 'x' ? body.mid(2).toUInt(&ok, 16) : body.mid(1).toUInt(&ok);
                        // Zero and numbers past the end of Unicode leave the result empty, so
                        // "&#0;" is shown as the four characters it is written with.
                        if (ok && cp > 0 && cp <= 0x10FFFF) {
                            const char32_t c32 = cp;
                            decoded = QString::fromUcs4(&c32, 1);
                        }
                    } else {
                        decoded = decodeNamedEntity(body);
                    }
                    // With nothing decoded, control falls through to the plain-character path: the
                    // ampersand is put as itself and the rest of the would-be entity follows one
                    // character at a time.
                    if (!decoded.isEmpty()) {
                        put(decoded);
                        i += m.capturedLength(0);
                        continue;
                    }
                }
            }
            qsizetype len = 1;
            // Both halves of a surrogate pair must go to put together; toUcs4 could not join them
            // into one code point if they came separately.
            if (ch.isHighSurrogate() && i + 1 < stored.size() && stored.at(i + 1).isLowSurrogate())
                len = 2;
            put(stored.mid(i, len));
            i += len;
        }
        return out;
    }

    // ---- Place references -------------------------------------------------------------------------------

    const QChar quoteMark(0xE000); // stands for a quoted stretch of text

    // Quoted stretches («…», “…”, "…", ‘…’) become one quote mark.
    QString withoutQuotations(const QString& text)
    {
        // A straight quote looks the same at both ends, so the total is needed beforehand to tell
        // whether the last one has a partner. With three, the first two pair up; the third brings
        // straightSeen to 3, which is not below 3, and stays as an ordinary character.
        const qsizetype straightQuotes = text.count('"');
        qsizetype straightSeen = 0;
        int guillemets = 0, curly = 0, single = 0;
        bool straight = false;
        QString out;
        for (const QChar ch : text) {
            // Taken before this character changes any counter. Comparing it with the state
            // afterwards shows the moment the outermost quotation closes, and it keeps the closing
            // sign itself out of the result.
            const bool quoted = guillemets > 0 || curly > 0 || single > 0 || straight;
            if (ch == QChar(0x00AB))
                ++guillemets;
            else if (ch == QChar(0x00BB) && guillemets > 0)
                --guillemets;
            else if (ch == QChar(0x201C))
                ++curly;
            else if (ch == QChar(0x201D) && curly > 0)
                --curly;
            else if (ch == QChar(0x2018))
                ++single;
            else if (ch == QChar(0x2019) && single > 0)
                --single;
            else if (ch == '"' && (straight || ++straightSeen < straightQuotes || straightQuotes % 2 == 0)) {
                // When a quotation is open, the condition above stops at its first operand and
                // does not count this quote, so the closing one is counted here.
                if (straight)
                    ++straightSeen;
                straight = !straight; // an unpaired last straight quote opens nothing
            } else if (!quoted)
                out += ch;
            // Nested quotations give a single mark, when the last of them closes. The spaces
            // around it stop the words on either side from running together.
            if (quoted && !(guillemets > 0 || curly > 0 || single > 0 || straight))
                out += QLatin1Char(' ') + quoteMark + QLatin1Char(' ');
        }
        // A quotation left open has swallowed the rest of the text, which ends in one mark.
        if (guillemets > 0 || curly > 0 || single > 0 || straight)
            out += QLatin1Char(' ') + quoteMark + QLatin1Char(' ');
        return out;
    }

    struct Token {
        // All comparisons with the word lists use this form; the original is kept for quoting the
        // phrase in a message and for telling "A" from "a".
        QString w; // folded
        QString original;
        // True for a run of letters and digits, false for a single punctuation sign.
        bool word = false;
    };

    // Cuts the text and its folded copy at the same indices, which works because folded gives back
    // exactly one unit for each unit it gets. "La opción C." yields "la", "opcion", "c" and ".".
    QList<Token> tokens(const QString& text)
    {
        QList<Token> out;
        const QString f = folded(text);
        for (qsizetype i = 0; i < text.size();) {
            const QChar ch = text.at(i);
            if (ch.isLetterOrNumber()) {
                qsizetype j = i;
                while (j < text.size() && text.at(j).isLetterOrNumber())
                    ++j;
                out.append({ f.mid(i, j - i), text.mid(i, j - i), true });
                i = j;
            } else {
                // Spaces leave no token but punctuation does, so two words count as neighbours
                // only when nothing but space lies between them: in "la primera, opción" the comma
                // keeps them apart.
                if (!ch.isSpace())
                    out.append({ QString(ch), QString(ch), false });
                ++i;
            }
        }
        return out;
    }

    // The entries of this and the following word lists must be spelled as folded leaves them,
    // lower case and without accents ("opcion", "anade"), or they would match no token.
    const QSet<QString>& optionNouns()
    {
        static const QSet<QString> s
            = { "opcion", "opciones", "respuesta", "respuestas", "alternativa", "alternativas", "inciso", "incisos" };
        return s;
    }

    // Masculine forms are included because these are tested beside a noun ("el último inciso");
    // lone ordinals go through standaloneOrdinals.
    const QSet<QString>& ordinals()
    {
        static const QSet<QString> s = { "primer", "primera", "primero", "primeras", "primeros", "segunda", "segundo",
            "segundas", "segundos", "tercer", "tercera", "tercero", "terceras", "terceros", "cuarta", "cuarto",
            "cuartas", "cuartos", "quinta", "quinto", "quintas", "quintos", "ultima", "ultimo", "ultimas", "ultimos",
            "penultima", "penultimo", "penultimas", "penultimos", "antepenultima", "antepenultimo", "antepenultimas",
            "antepenultimos" };
        return s;
    }

    // Used to find nouns the explanation numbers itself. A later "la primera" can only stand for a
    // feminine noun, so masculine ordinals have no place here.
    const QSet<QString>& feminineOrdinals()
    {
        static const QSet<QString> s
            = { "primera", "primeras", "segunda", "segundas", "tercera", "terceras", "cuarta", "cuartas", "quinta",
                  "quintas", "ultima", "ultimas", "penultima", "penultimas", "antepenultima", "antepenultimas" };
        return s;
    }

    // Ordinals that, standing alone, name an option ("la última"); "la penúltima" alone is a syllable.
    const QSet<QString>& standaloneOrdinals()
    {
        static const QSet<QString> s = { "primera", "primeras", "segunda", "segundas", "tercera", "terceras", "cuarta",
            "cuartas", "quinta", "quintas", "ultima", "ultimas" };
        return s;
    }

    // A lone ordinal right after one of these is taken as part of the reasoning and not as the
    // name of an option.
    const QSet<QString>& prepositions()
    {
        static const QSet<QString> s = { "a", "al", "ante", "bajo", "con", "contra", "de", "del", "desde", "en",
            "entre", "hacia", "hasta", "para", "por", "segun", "sin", "sobre", "tras", "antes", "despues" };
        return s;
    }

    // After one of these a lone ordinal is a statement about something else, unless a word of
    // keyWords stands before the verb.
    const QSet<QString>& copulas()
    {
        static const QSet<QString> s = { "es", "son", "era", "eran", "fue", "fueron", "sea", "sean", "sera", "seran",
            "seria", "serian", "esta", "estan" };
        return s;
    }

    // Words before "es" that make "… es la tercera" name the key by its place.
    const QSet<QString>& keyWords()
    {
        static const QSet<QString> s = { "correcta", "correcto", "acertada", "valida", "buena", "clave", "respuesta",
            "opcion", "verdadera", "falsa", "incorrecta", "erronea" };
        return s;
    }

    // Words that cannot be the noun an ordinal qualifies: with one of these after it, the ordinal stands
    // alone. Verbs are those with which explanations judge an option.
    const QSet<QString>& notNouns()
    {
        // A verb absent from this list reads as a noun, and then "la tercera" followed by it is
        // passed over as if it were "la tercera cifra".
        static const QSet<QString> s = { "y", "e", "o", "u", "ni", "que", "porque", "pues", "pero", "sino", "aunque",
            "ya", "no", "tampoco", "tambien", "solo", "si", "se", "lo", "la", "las", "le", "les", "los", "el", "un",
            "una", "unos", "unas", "su", "sus", "a", "al", "ante", "con", "contra", "de", "del", "desde", "en", "entre",
            "hacia", "hasta", "para", "por", "segun", "sin", "sobre", "tras", "como", "cuando", "donde", "mientras",
            "es", "son", "era", "eran", "fue", "fueron", "sera", "seria", "sea", "sean", "esta", "estan", "estaba",
            "dice", "dicen", "afirma", "afirman", "sostiene", "sostienen", "exagera", "exageran", "contradice",
            "contradicen", "confunde", "confunden", "invierte", "invierten", "atribuye", "atribuyen", "menciona",
            "mencionan", "habla", "hablan", "describe", "describen", "anade", "anaden", "agrega", "agregan", "omite",
            "omiten", "generaliza", "generalizan", "cambia", "cambian", "usa", "usan", "emplea", "emplean", "lleva",
            "llevan", "tiene", "tienen", "falla", "fallan", "incluye", "incluyen", "repite", "repiten", "presenta",
            "presentan", "plantea", "plantean", "propone", "proponen", "supone", "suponen", "toma", "toman", "da",
            "dan", "hace", "hacen", "queda", "quedan", "resulta", "resultan", "parece", "parecen", "niega", "niegan",
            "carece", "carecen", "contiene", "contienen", "comete", "cometen", "introduce", "introducen", "altera",
            "alteran", "deforma", "deforman", "interpreta", "interpretan", "reduce", "reducen", "olvida", "olvidan",
            "sugiere", "sugieren", "alude", "aluden", "refiere", "refieren", "ignora", "ignoran", "mezcla", "mezclan",
            "corresponde", "corresponden", "pertenece", "pertenecen", "confunde", "equivale", "equivalen", "serian",
            "seran", "tienen", "sobra", "sobran", "cae", "caen", "pone", "ponen", "escribe", "escriben", "aplica",
            "aplican", "responde", "responden", "trata", "tratan", "expresa", "expresan", "indica", "indican",
            "muestra", "muestran", "vale", "valen", "elige", "eligen", "sale", "salen", "suma", "suman", "acierta",
            "aciertan", "tiene", "ocurre", "hay", "dos", "tres" };
        return s;
    }

    // Works by exclusion: whatever is a word and on none of the lists counts as a noun, numbers
    // included. Adverbs in "-mente" are ruled out by their ending, so "la primera claramente"
    // still leaves the ordinal alone.
    bool isNounToken(const Token& t)
    {
        return t.word && !notNouns().contains(t.w) && !optionNouns().contains(t.w) && !ordinals().contains(t.w)
            && !t.w.endsWith(QLatin1String("mente"));
    }

    // "oraciones" and "oración", "frases" and "frase" share a stem.
    QString stem(QString w)
    {
        // "oraciones" loses its "s" and then the "e" after "n", which leaves "oracion". The length
        // limit keeps words of three letters whole.
        if (w.size() > 3 && w.endsWith('s'))
            w.chop(1);
        // The "e" goes only after a consonant, so "serie" stays as it is while "frase" and
        // "frases" both end as "fras". A stem is a key for comparison and need not be a word.
        if (w.size() > 3 && w.endsWith('e') && !QStringLiteral("aeiou").contains(w.at(w.size() - 2)))
            w.chop(1);
        return w;
    }

    // What the options are, as the statement asks for them: "¿Qué oración…?", "¿Cuál de las siguientes
    // palabras…?".
    QSet<QString> askedNouns(const QString& statement)
    {
        // Words that may stand between the question word and its noun. In "¿Cuál de las siguientes
        // palabras…?" the search starts at "cual", steps over "de", "las" and "siguientes", and
        // stores "palabra".
        static const QSet<QString> skip
            = { "de", "la", "las", "el", "los", "estas", "estos", "siguiente", "siguientes" };
        QSet<QString> out;
        const QList<Token> t = tokens(visibleText(statement));
        for (qsizetype i = 0; i < t.size(); ++i) {
            // "siguientes" starts a search of its own, so a statement that says "las siguientes
            // oraciones" without a question word is understood too. Finding a noun twice does no
            // harm in a set.
            if (t[i].w != QLatin1String("que") && t[i].w != QLatin1String("cual") && t[i].w != QLatin1String("cuales")
                && t[i].w != QLatin1String("siguientes"))
                continue;
            qsizetype k = i + 1;
            while (k < t.size() && skip.contains(t[k].w))
                ++k;
            if (k < t.size() && isNounToken(t[k]))
                out.insert(stem(t[k].w));
        }
        return out;
    }

}

QString visibleText(const QString& stored)
{
    QString s;
    for (const Glyph& g : glyphsOf(stored))
        s += QString::fromUcs4(&g.cp, 1);
    // Trims the ends and turns each run of white space into one space, so the spaces put for
    // neighbouring table tags do not show in comparisons or lengths.
    return s.simplified();
}

// The result has the same number of units as the input, and tokens depends on that to cut both
// texts at the same places. Keep it so if the folding is ever extended.
QString folded(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // A canonical decomposition starts with the base letter, so "ó" becomes "o" and "ñ"
        // becomes "n". Compatibility forms are left whole, because their first character need not
        // stand for the entire sign.
        if (c.decompositionTag() == QChar::Canonical) {
            const QString d = c.decomposition();
            if (!d.isEmpty())
                c = d.at(0);
        }
        out += c.toLower();
    }
    return out;
}

// Returns the first phrase in the explanation that names an option by its place or letter, in its
// original spelling, or an empty string if there is none. The statement matters because it tells
// what the options are: "la primera oración" points at an option only if the statement asks for an
// "oración".
QString placeReference(const QString& explanation, const QString& statement)
{
    // The lazy match ends at the nearest closing tag, so two italic stretches do not swallow the
    // words between them.
    static const QRegularExpression italic(QStringLiteral("<i>.*?</i>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QString text = explanation;
    // This must come before visibleText, which drops the tags and with them the only sign of where
    // the italics were. Italic words are treated like quoted ones: they are being talked about.
    text.replace(italic, QLatin1Char(' ') + quoteMark + QLatin1Char(' '));
    const QList<Token> t = tokens(withoutQuotations(visibleText(text)));
    // Outside the list this gives an empty string, which none of the word lists contains, so the
    // rules below can look before the first token or past the last without checks of their own.
    const auto w = [&](qsizetype k) { return k >= 0 && k < t.size() ? t[k].w : QString(); };
    // The range is clipped at both ends and the tokens are joined by single spaces, so "inciso
    // (a)" is reported as "inciso ( a )".
    const auto phrase = [&](qsizetype from, qsizetype to) {
        QStringList parts;
        for (qsizetype k = std::max<qsizetype>(from, 0); k <= to && k < t.size(); ++k)
            parts << t[k].original;
        return parts.join(' ');
    };
    static const QSet<QString> articles = { "la", "las", "el", "los" };
    static const QSet<QString> cardinals = { "dos", "tres", "cuatro" };
    static const QSet<QString> beside = { "anterior", "anteriores", "siguiente", "siguientes" };
    static const QSet<QString> where = { "arriba", "abajo" };
    const QSet<QString> asked = askedNouns(statement);
    // The token before k when it is an article ("la opción anterior").
    const auto withArticle = [&](qsizetype k) { return articles.contains(w(k - 1)) ? k - 1 : k; };
    // Start of the noun phrase that ends with the ordinal at k ("las dos primeras").
    const auto phraseStart = [&](qsizetype k) {
        // In "las dos primeras" k moves from the ordinal to "dos" and then to "las". Either step
        // is skipped if its word is missing.
        if (cardinals.contains(w(k - 1)))
            --k;
        if (articles.contains(w(k - 1)))
            --k;
        return k;
    };
    // A position phrase at k ("de arriba", "del medio", "de en medio"): index of its last token, or -1.
    const auto positionAt = [&](qsizetype k) -> qsizetype {
        // "de arriba" and "del medio" end one token after k, "de en medio" two. The caller needs
        // the last token to know where to read on.
        if (w(k) == QLatin1String("de") && where.contains(w(k + 1)))
            return k + 1;
        if (w(k) == QLatin1String("del") && w(k + 1) == QLatin1String("medio"))
            return k + 1;
        if (w(k) == QLatin1String("de") && w(k + 1) == QLatin1String("en") && w(k + 2) == QLatin1String("medio"))
            return k + 2;
        return -1;
    };
    // Whether, before token `before`, the explanation names a set of things of its own that a lone ordinal
    // can point at: "la primera estrofa", "las dos últimas ecuaciones", "la cara de arriba", "las filas".
    const auto namesItsOwnItems = [&](qsizetype before) {
        // The bound keeps both k and k + 1 in front of `before`, so the phrase under judgement
        // cannot vouch for itself.
        for (qsizetype k = 0; k + 1 < before; ++k) {
            QString noun;
            if (feminineOrdinals().contains(t[k].w) && isNounToken(t[k + 1]))
                noun = t[k + 1].w;
            else if ((w(k) == QLatin1String("la") || w(k) == QLatin1String("las")) && isNounToken(t[k + 1])
                && positionAt(k + 2) >= 0)
                noun = t[k + 1].w;
            else if (w(k) == QLatin1String("las")) {
                // An optional number may stand between the article and the noun, in words or
                // digits: "las dos filas", "las 3 filas".
                qsizetype n = k + 1;
                if (n < before && (cardinals.contains(t[n].w) || t[n].w.front().isDigit()))
                    ++n;
                // Bare plurals count only if they end in "s". "las demás", "las otras", "las
                // restantes", "las anteriores" and "las siguientes" are excluded because they lean
                // on a noun already mentioned and do not name a new set.
                if (n < before && isNounToken(t[n]) && t[n].w.endsWith('s') && !beside.contains(t[n].w)
                    && t[n].w != QLatin1String("demas") && t[n].w != QLatin1String("otras")
                    && t[n].w != QLatin1String("restantes"))
                    noun = t[n].w;
            }
            // A noun the statement asks for is no set apart from the options. If the options are
            // words, an earlier "las palabras" does not excuse a later "la primera".
            if (!noun.isEmpty() && !noun.front().isDigit() && !asked.contains(stem(noun)))
                return true;
        }
        return false;
    };

    // Kinds of option a statement may ask for: "el primer título" then names an option by its place.
    static const QSet<QString> kinds = { "oracion", "palabra", "titulo", "frase", "afirmacion", "enunciado",
        "conclusion", "expresion", "serie", "forma", "interpretacion", "definicion", "resumen" };

    // The rules run from the most explicit to the least: ordinal with noun, option noun with
    // label, then a lone ordinal after "la" or "las". The first that matches ends the search, so
    // at most one phrase is found per explanation.
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QString& cur = t[i].w;
        // "la tercera opción", "el último inciso"
        if (ordinals().contains(cur) && optionNouns().contains(w(i + 1)))
            return phrase(phraseStart(i), i + 1);
        // "el primer título" where the options are titles, unless it is a part of something else ("la última
        // oración del texto")
        if (ordinals().contains(cur) && i + 1 < t.size() && t[i + 1].word && kinds.contains(stem(w(i + 1)))
            && asked.contains(stem(w(i + 1))) && w(i + 2) != QLatin1String("de") && w(i + 2) != QLatin1String("del"))
            return phrase(phraseStart(i), i + 1);
        if (optionNouns().contains(cur)) {
            // "la opción anterior", "la opción de arriba"
            if (ordinals().contains(w(i + 1)) || beside.contains(w(i + 1)))
                return phrase(withArticle(i), i + 1);
            if (const qsizetype end = positionAt(i + 1); end >= 0)
                return phrase(withArticle(i), end);
            // "opción C", "inciso b", "inciso (a)", "inciso a)"
            qsizetype k = i + 1;
            // An opening parenthesis moves k to the letter, and the label then counts only if the
            // parenthesis closes again right after it.
            const bool parenthesis = w(k) == QLatin1String("(");
            if (parenthesis)
                ++k;
            if (k < t.size() && t[k].word && t[k].w.size() == 1) {
                // The original spelling is needed here because the rule below treats capital and
                // small letters differently.
                const QChar letter = t[k].original.front();
                const bool closed = w(k + 1) == QLatin1String(")");
                // Small "a" and "e" are also Spanish words, so they need a closing parenthesis:
                // "inciso a)" is a label, while "opción a elegir" is not. Small "b" to "d" and
                // capital "A" to "E" stand without one.
                const bool label = (letter >= 'A' && letter <= 'E') || (letter >= 'b' && letter <= 'd')
                    || ((letter == 'a' || letter == 'e') && closed);
                if (label && (!parenthesis || closed))
                    return phrase(i, closed ? k + 1 : k);
            }
            continue;
        }
        // A lone ordinal or position: "la primera", "las dos últimas", "la de arriba".
        if (cur != QLatin1String("la") && cur != QLatin1String("las"))
            continue;
        // For "las dos últimas" j steps over "dos" and lands on the ordinal. With no number in
        // between, j stays right after the article and a position such as "de arriba" is tried as
        // well.
        qsizetype j = i + 1;
        if (cardinals.contains(w(j)))
            ++j;
        qsizetype end = -1;
        if (standaloneOrdinals().contains(w(j)))
            end = j;
        else if (j == i + 1)
            end = positionAt(j);
        if (end < 0)
            continue;
        const qsizetype next = end + 1;
        if (optionNouns().contains(w(next)))
            return phrase(i, next);
        // Passing over the article does not settle the matter: the next turn of the loop stands on
        // the ordinal, and the rule for nouns the statement asks for gets its chance there.
        if (next < t.size() && isNounToken(t[next]))
            continue; // "la primera cifra", "la última función"
        if (next < t.size()
            && (w(next) == QLatin1String("y") || w(next) == QLatin1String("o") || w(next) == QLatin1String("ni"))) {
            // "la primera y la segunda ecuación" speaks of equations; "la primera y la tercera opción" is
            // found at its second ordinal.
            qsizetype k = next + 1;
            if (articles.contains(w(k)))
                ++k;
            // In "la primera y la segunda ecuación" k lands on "segunda" and the noun after it
            // belongs to both ordinals. Without such a noun, as in "la primera y la segunda", the
            // tests go on.
            if (ordinals().contains(w(k)) && k + 1 < t.size() && isNounToken(t[k + 1]))
                continue;
        }
        if (w(next) == QLatin1String("de") || w(next) == QLatin1String("del")) {
            // "la tercera del ciclo" speaks of the cycle; "la primera de las opciones" of the options.
            qsizetype k = next + 1;
            if (articles.contains(w(k)))
                ++k;
            // What follows "de" or "del" tells what is being counted. Anything but an option noun
            // means that the ordinal belongs to some other series.
            if (!optionNouns().contains(w(k)))
                continue;
            return phrase(i, k);
        }
        // The tests from here on look back from the article, since nothing after the ordinal has
        // explained it.
        if (prepositions().contains(w(i - 1)))
            continue; // "al sustituir en la primera", "restando la primera a la segunda"
        // "la correcta es la tercera" has "correcta" two tokens before the article and is
        // reported. In "la sílaba tónica es la última" that token is "tonica", so the phrase is
        // passed over.
        if (copulas().contains(w(i - 1)) && !keyWords().contains(w(i - 2)))
            continue; // "la sílaba tónica es la última"
        // Left for last because it rescans all tokens before this one. If the explanation has
        // already spoken of stanzas or rows of its own, the lone ordinal may point at those.
        if (namesItsOwnItems(i))
            continue;
        return phrase(i, end);
    }
    // An empty result means that nothing was found, which checkPlaceReferences tests with isEmpty.
    return {};
}

// ---- Allow list ---------------------------------------------------------------------------------------

bool AllowList::allows(int a, int b) const
{
    // Both ids must stand in the same family. Families do not chain: with {1, 2} and {2, 3}, the
    // pair 1 and 3 is not allowed.
    return std::any_of(
        families.begin(), families.end(), [&](const Family& f) { return f.ids.contains(a) && f.ids.contains(b); });
}

// Reads as much as it can: a faulty entry adds a line to problems and reading goes on with the
// next, while a file that cannot be parsed, or is not a list, gives an empty list.
AllowList readAllowList(const QString& contentFolder, QStringList& problems)
{
    AllowList list;
    const QString shown = QString::fromLatin1(allowListFile);
    const QString path = QDir(contentFolder).filePath(shown);
    // The file is optional, so its absence is no problem and just means that no pair is allowed.
    if (!QFile::exists(path))
        return list;
    YAML::Node root;
    try {
        root = YAML::LoadFile(QFile::encodeName(path).toStdString());
    } catch (const YAML::Exception& e) {
        // yaml-cpp counts lines from zero, hence the added 1 here and in lineOf.
        problems << QStringLiteral("%1:%2: YAML no válido: %3")
                        .arg(shown)
                        .arg(e.mark.line + 1)
                        .arg(QString::fromStdString(e.msg));
        return list;
    }
    const auto lineOf = [](const YAML::Node& n) { return n.Mark().line >= 0 ? n.Mark().line + 1 : 1; };
    // A file that is empty or holds just comments loads as a null node, which is a valid way of
    // allowing nothing.
    if (root.IsNull())
        return list;
    if (!root.IsSequence()) {
        problems
            << QStringLiteral("%1:%2: se esperaba una lista de familias («- ids: [...]»)").arg(shown).arg(lineOf(root));
        return list;
    }
    for (const YAML::Node& entry : root) {
        AllowList::Family family;
        family.at = { shown, lineOf(entry) };
        // Subscripting a scalar throws in yaml-cpp, so the entry must prove to be a map first. The
        // null node used otherwise fails the sequence test below and is reported as a problem.
        const YAML::Node ids = entry.IsMap() ? entry["ids"] : YAML::Node();
        if (!ids || !ids.IsSequence() || ids.size() < 2) {
            problems << family.at.text() + QStringLiteral(": cada familia lleva «ids» con dos preguntas o más");
            continue;
        }
        // A missing reason is reported, but the family still takes effect, so its questions are
        // not reported as near repeats on top of that.
        if (!entry["reason"] || !entry["reason"].IsScalar() || entry["reason"].Scalar().empty())
            problems << family.at.text() + QStringLiteral(": falta «reason»: por qué estas preguntas no se repiten");
        for (const YAML::Node& id : ids) {
            bool ok = false;
            // For an entry that is not a scalar, ok keeps its false, so lists and maps are
            // reported along with words. The other ids of the family still count.
            const int value = id.IsScalar() ? QString::fromStdString(id.Scalar()).toInt(&ok) : 0;
            if (!ok)
                problems << QStringLiteral("%1:%2: «%3» no es un id de pregunta")
                                .arg(shown)
                                .arg(lineOf(id))
                                .arg(id.IsScalar() ? QString::fromStdString(id.Scalar()) : QStringLiteral("?"));
            else
                family.ids.insert(value);
        }
        list.families << family;
    }
    return list;
}

// ---- Near duplicates ------------------------------------------------------------------------------------

namespace {

    struct Signature {
        // The order by id lets cosine walk two lists in step, and the unit length makes the plain
        // sum of products the cosine itself.
        std::vector<std::pair<int, float>> grams; // gram id, weight; sorted by id, unit length
        std::map<QString, int> symbols; // numbers and letter labels, with their counts
    };

    // Numbers and capital letters used as labels ("la cara C", "órdenes A, D"); a capital A, E, O, U or Y
    // followed by a word is a Spanish word.
    void addSymbols(const QString& visible, std::map<QString, int>& into)
    {
        // Takes runs of digits and single capitals with no letter or digit on either side. "3,5"
        // gives "3" and "5", and an abbreviation such as "ABC" gives nothing.
        static const QRegularExpression re(QStringLiteral("\\d+|(?<![\\p{L}\\p{N}])[A-Z](?![\\p{L}\\p{N}])"));
        static const QRegularExpression word(QStringLiteral("^ \\p{Ll}"));
        for (auto it = re.globalMatch(visible); it.hasNext();) {
            const auto m = it.next();
            const QString s = m.captured(0);
            // In "órdenes A, D" a comma follows the "A", so it is kept as a label. In "A veces" a
            // space and a small letter follow, so it is dropped. Capitals outside this set, such
            // as "C", are kept whatever follows.
            if (s.size() == 1 && QStringLiteral("AEOUY").contains(s.front())
                && word.match(QStringView(visible).mid(m.capturedEnd(0))).hasMatch())
                continue;
            ++into[s];
        }
    }

    // Words without numbers, folded, one space between.
    QString wordsOf(const QString& visible)
    {
        QString f = folded(visible);
        // Punctuation becomes a space and is not removed, so words joined by a dash or a slash
        // stay two words.
        for (QChar& ch : f)
            if (!ch.isLetterOrNumber())
                ch = ' ';
        QStringList words = f.split(' ', Qt::SkipEmptyParts);
        // Pure numbers leave here because addSymbols counts them; a mixed word such as "x2" stays.
        words.removeIf(
            [](const QString& w) { return std::all_of(w.begin(), w.end(), [](QChar c) { return c.isDigit(); }); });
        return words.join(' ');
    }

    // Shared count divided by total count: for every symbol the smaller of the two counts is added
    // to common and the larger to all. With {3, 5} against {3, 7} that is 1 out of 3, about 0.33.
    double agreement(const std::map<QString, int>& a, const std::map<QString, int>& b)
    {
        // Two questions without any symbols agree fully and are then compared by their words
        // alone. If only one of them has symbols, the result is 0.
        if (a.empty() && b.empty())
            return 1;
        int common = 0, all = 0;
        auto i = a.begin();
        auto j = b.begin();
        // Both maps are sorted by key, so one pass suffices: the smaller key is missing from the
        // other side and counts toward the total only.
        while (i != a.end() || j != b.end()) {
            if (j == b.end() || (i != a.end() && i->first < j->first)) {
                all += i->second;
                ++i;
            } else if (i == a.end() || j->first < i->first) {
                all += j->second;
                ++j;
            } else {
                common += std::min(i->second, j->second);
                all += std::max(i->second, j->second);
                ++i;
                ++j;
            }
        }
        return all ? double(common) / all : 1;
    }

    // Needs both lists sorted by id. Pieces found in just one list add nothing, and the result is
    // a true cosine only because similarPairs has scaled the lists to unit length.
    double cosine(const std::vector<std::pair<int, float>>& a, const std::vector<std::pair<int, float>>& b)
    {
        double sum = 0;
        auto i = a.begin();
        auto j = b.begin();
        while (i != a.end() && j != b.end()) {
            if (i->first < j->first)
                ++i;
            else if (j->first < i->first)
                ++j;
            else {
                sum += double(i->second) * j->second;
                ++i;
                ++j;
            }
        }
        return sum;
    }

}

// Scores every pair of questions by the cosine of their three-character pieces times the agreement
// of their numbers and labels. It returns the pairs that reach atLeast, the most alike first. The
// pairs hold indices into c.questions, not ids.
QList<SimilarPair> similarPairs(const Content& c, const AllowList& allowed, double atLeast)
{
    const auto& qs = c.questions;
    std::vector<Signature> sig(qs.size());
    // The inner map keeps its ids in ascending order, so the lists built from it below are sorted
    // as cosine requires without a separate sort.
    std::vector<std::map<int, int>> counts(qs.size());
    // Numbers the pieces in order of first appearance, which makes the id an index into
    // documentFrequency.
    QHash<QString, int> gramIds;
    std::vector<int> documentFrequency;
    for (qsizetype n = 0; n < qs.size(); ++n) {
        const Question& q = qs[n];
        const int key = q.correctIndex();
        const QString statement = visibleText(q.text);
        // A question without a correct option has an empty key text and is compared by its
        // statement alone.
        const QString keyText = key >= 0 ? visibleText(q.options[key].text) : QString();
        addSymbols(statement + QLatin1Char(' ') + keyText, sig[n].symbols);
        // Two exercises on 3 and 9 with keys 12 and 13 share the counts of 3 and 9, which is 2 out
        // of 2 + 2 + 2, so they agree by just 0.33. Counted once, the keys would leave 0.5.
        addSymbols(keyText, sig[n].symbols); // the key counts twice
        // The words of a key without digits enter the text twice. A key with digits already weighs
        // double through the symbols, so its words go in once.
        const bool numericKey = std::any_of(keyText.begin(), keyText.end(), [](QChar ch) { return ch.isDigit(); });
        QString text = wordsOf(statement) + QLatin1Char(' ') + wordsOf(keyText);
        if (!numericKey)
            text += QLatin1Char(' ') + wordsOf(keyText);
        // The outer spaces give the first and last words the same edge pieces as the words
        // between: " sol " yields " so", "sol" and "ol ". An empty text leaves two spaces, too
        // short for any piece.
        text = QLatin1Char(' ') + text.simplified() + QLatin1Char(' ');
        for (qsizetype i = 0; i + 3 <= text.size(); ++i) {
            const QString gram = text.mid(i, 3);
            auto it = gramIds.find(gram);
            if (it == gramIds.end()) {
                it = gramIds.insert(gram, static_cast<int>(documentFrequency.size()));
                documentFrequency.push_back(0);
            }
            // Only the first time a piece is met in question n raises its frequency, so
            // documentFrequency counts questions and not occurrences.
            if (counts[n][it.value()]++ == 0)
                ++documentFrequency[it.value()];
        }
    }
    const double documents = static_cast<double>(qs.size());
    for (qsizetype n = 0; n < qs.size(); ++n) {
        double norm = 0;
        for (const auto& [id, count] : counts[n]) {
            // Rare pieces weigh more, and repetition adds less and less. In 1000 questions, a
            // piece found in 10 of them and twice in this one weighs (1 + 0.69) × 4.61, about 7.8.
            // A piece found in every question weighs 0, since the logarithm of 1 is 0.
            const float weight = float((1 + std::log(double(count))) * std::log(documents / documentFrequency[id]));
            sig[n].grams.emplace_back(id, weight);
            norm += double(weight) * weight;
        }
        norm = std::sqrt(norm);
        // The norm is zero when every weight is, for instance in a bank with a single question.
        // The weights then stay at zero, which avoids a division by zero.
        if (norm > 0)
            for (auto& g : sig[n].grams)
                g.second = float(g.second / norm);
    }
    QList<SimilarPair> out;
    for (qsizetype a = 0; a < qs.size(); ++a)
        for (qsizetype b = a + 1; b < qs.size(); ++b) {
            // Questions that belong to two different cases are not compared. The test needs both
            // ids to be nonzero, so a question without a case is compared with all the others.
            if (qs[a].caseId && qs[b].caseId && qs[a].caseId != qs[b].caseId)
                continue;
            // The cosine is at most 1 apart from rounding, so the agreement is a ceiling for the
            // score. A pair whose ceiling is below the limit is dropped before the longer walk
            // through the pieces.
            const double agree = agreement(sig[a].symbols, sig[b].symbols);
            if (agree <= 0 || agree < atLeast)
                continue;
            const double score = cosine(sig[a].grams, sig[b].grams) * agree;
            // Allowed pairs are marked and not left out, so that the detailed listing can show
            // them; the caller must test the mark.
            if (score >= atLeast)
                out.append({ int(a), int(b), score, allowed.allows(qs[a].id, qs[b].id) });
        }
    std::sort(out.begin(), out.end(), [](const SimilarPair& x, const SimilarPair& y) { return x.score > y.score; });
    return out;
}

// ---- Glyphs ---------------------------------------------------------------------------------------------

void checkGlyphs(const Content& c, QStringList& problems)
{
    // Qt's font classes need a QGuiApplication. The cast gives null both when there is no
    // application object and when it is a plain QCoreApplication, and the check then reports that
    // it could not run.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        problems << QStringLiteral("bank/: no se pueden revisar los caracteres sin una aplicación gráfica");
        return;
    }
    // Indexed by style bits: 1 for bold and 2 for italic, so 3 is both. drawable builds its index
    // the same way, and the two must stay in step.
    QRawFont faces[4];
    for (int style = 0; style < 4; ++style) {
        QFont font(fontFamily);
        font.setPixelSize(13);
        font.setBold(style & 1);
        font.setItalic(style & 2);
        faces[style] = QRawFont::fromFont(font);
        // Qt silently picks another family when the one asked for is missing. Without comparing
        // the name, the answers would describe the characters of that substitute.
        if (!faces[style].isValid() || faces[style].familyName() != fontFamily) {
            problems << QStringLiteral("bank/: no está instalada la fuente %1 (se encontró «%2»); sin ella no se "
                                       "puede saber qué caracteres dibuja el programa")
                            .arg(fontFamily, faces[style].familyName());
            return;
        }
    }
    // Remembers each answer, since the same few characters come back throughout the bank and would
    // otherwise be looked up in the font every time.
    QHash<quint64, bool> known;
    const auto drawable = [&](const Glyph& g) {
        const int style = (g.bold ? 1 : 0) | (g.italic ? 2 : 0);
        // The shift leaves the two lowest bits free for the style. A bold "ñ", U+00F1, gets the
        // key 0xF1 × 4 + 1 = 0x3C5, which no other character and style can share.
        const quint64 key = (quint64(g.cp) << 2) | quint64(style);
        auto it = known.find(key);
        if (it == known.end())
            it = known.insert(key, faces[style].supportsCharacter(uint(g.cp)));
        return it.value();
    };
    const auto check = [&](const Place& at, const QString& who, const QString& what, const QString& stored) {
        QList<char32_t> missing;
        for (const Glyph& g : glyphsOf(stored)) {
            // White space draws nothing, so its absence from the font does not matter. The bound
            // on the code point is needed because QChar holds just 16 bits.
            if (g.cp == 0x00A0 || g.cp == '\n' || g.cp == '\r' || g.cp == 0x2028 || g.cp == 0x2029
                || (g.cp < 0x10000 && QChar(char16_t(g.cp)).isSpace()))
                continue;
            // A character is listed once per text, in order of appearance, even if it is missing
            // in several styles.
            if (!drawable(g) && !missing.contains(g.cp))
                missing << g.cp;
        }
        if (missing.isEmpty())
            return;
        QStringList shown;
        for (char32_t cp : missing)
            shown << QStringLiteral("«%1» (U+%2)")
                         .arg(
                             QString::fromUcs4(&cp, 1), QString::number(uint(cp), 16).toUpper().rightJustified(4, '0'));
        // Passing the strings in one call fills all places in a single pass, so a percent sign
        // followed by a digit inside a shown character list or text is not taken for another
        // place.
        problems << QStringLiteral("%1: %2: %3 %4 no %5 en la fuente %6")
                        .arg(at.text(), who, shown.join(QStringLiteral(", ")), what,
                            missing.size() == 1 ? QStringLiteral("está") : QStringLiteral("están"), fontFamily);
    };
    for (const Case& k : c.cases)
        check(k.at, QStringLiteral("el caso %1").arg(k.id), QStringLiteral("del texto"), k.text);
    for (const Question& q : c.questions) {
        const QString who = QStringLiteral("la pregunta %1").arg(q.id);
        check(q.at, who, QStringLiteral("del enunciado"), q.text);
        for (qsizetype i = 0; i < q.options.size(); ++i)
            check(q.at, who, QStringLiteral("de la opción %1").arg(i + 1), q.options[i].text);
        check(q.at, who, QStringLiteral("de la explicación"), q.explanation);
    }
}

// ---- Longest option -------------------------------------------------------------------------------------

QList<LongestKey> longestKeyRates(const Content& c)
{
    // The result has one row per subject code, in the order of subjectCodes, and a subject without
    // questions is present with a count of zero. Readers must test that count before using the
    // rates.
    QList<LongestKey> out;
    for (int code : subjectCodes) {
        LongestKey r;
        r.subject = code;
        double longest = 0, chance = 0;
        for (const Question& q : c.questions) {
            // A question without options is left out, because the division and the search for the
            // maximum below need at least one.
            if (q.subject != code || q.options.isEmpty())
                continue;
            ++r.questions;
            // A random key is among m options tied for longest with probability m / n and then
            // earns 1 / m, which makes 1 / n however many are tied. So the expected share depends
            // on the number of options alone.
            chance += 1.0 / q.options.size();
            QList<qsizetype> lengths;
            // Lengths are code points of the visible text, so tags and entities do not make an
            // option look longer than it appears.
            for (const Option& o : q.options)
                lengths << visibleText(o.text).toUcs4().size();
            const qsizetype most = *std::max_element(lengths.begin(), lengths.end());
            const auto sharing = std::count(lengths.begin(), lengths.end(), most);
            const int key = q.correctIndex();
            // A tie is shared: with lengths 10, 10 and 7 and a key of length 10, the question adds
            // 0.5.
            if (key >= 0 && lengths[key] == most)
                longest += 1.0 / sharing;
        }
        if (r.questions) {
            r.rate = longest / r.questions;
            r.chance = chance / r.questions;
        }
        out << r;
    }
    return out;
}

// ---- Longest and shortest option per topic ------------------------------------------------------------

namespace {

    // A question's share at one extreme counted in sixtieths: 3 to 5 options, so a tie of k ≤ 5 options
    // shares 60 / k, a whole number.
    constexpr int shareUnits = 60;

    // One side of a topic: for each question the number of options tied at the extreme, the number of
    // options, and the share its key took.
    struct Tally {
        std::vector<std::pair<int, int>> tied; // (k, n)
        // Holding whole sixtieths instead of fractions lets judged use the value as an index into
        // its table of probabilities.
        int observed = 0; // in share units
    };

    // Compares the observed share with what random keys would give for the same ties and option
    // counts. The value p is the probability of landing at least that far out, counted on both
    // sides. An empty tally returns the default result.
    ExtremeKey judged(const Tally& t)
    {
        ExtremeKey r;
        const qsizetype count = qsizetype(t.tied.size());
        if (!count)
            return r;
        // The exact distribution of the tie-shared count under chance, by convolution.
        std::vector<double> dist(size_t(count) * shareUnits + 1, 0.0);
        // Entry v is the probability of v units in total after the questions handled so far.
        // Before the first one the total is certainly 0. No question adds more than 60 units, so
        // the table is long enough.
        dist[0] = 1;
        size_t top = 0;
        double mean = 0;
        for (const auto& [k, n] : t.tied) {
            // With k = 2 tied among n = 4, a random key is one of the two with probability 0.5 and
            // then takes 30 units. The mean is 15 units, a quarter of a question, which matches
            // the 1 / n added below.
            const size_t step = size_t(shareUnits / k);
            const double hit = double(k) / n;
            // Runs downwards so that what is moved up to v + step is not met again for the same
            // question; upwards, one question could be counted several times. The share is moved
            // before dist[v] is reduced, as it needs the old value.
            for (size_t v = top + 1; v-- > 0;) {
                dist[v + step] += dist[v] * hit;
                dist[v] *= 1 - hit;
            }
            top += step;
            mean += 1.0 / n;
        }
        // Both sums include the observed value itself. For one question with k = 1, n = 4 and the
        // key at the extreme, below is 1 and above is 0.25, so p becomes 0.5.
        double below = 0, above = 0;
        for (size_t v = 0; v <= top; ++v) {
            if (v <= size_t(t.observed))
                below += dist[v];
            if (v >= size_t(t.observed))
                above += dist[v];
        }
        r.rate = double(t.observed) / shareUnits / count;
        r.chance = mean / count;
        // Doubling the smaller tail accounts for deviations in either direction. As the two tails
        // overlap at the observed value, the double can exceed 1 and is capped.
        r.p = std::min(1.0, 2 * std::min(below, above));
        return r;
    }

}

QList<TopicLengths> topicLengthRates(const Content& c)
{
    QList<TopicLengths> out;
    for (int code : subjectCodes) {
        // Grouping by the folded name brings spellings that differ in accents or case into one
        // topic, and it fixes the order of the rows within a subject.
        QMap<QString, std::pair<Tally, Tally>> byTopic; // folded topic -> (longest, shortest)
        QMap<QString, TopicLengths> shown;
        for (const Question& q : c.questions) {
            const int key = q.correctIndex();
            // A question without a key is left out altogether here, so rate and chance rest on the
            // same questions.
            if (q.subject != code || q.options.isEmpty() || key < 0)
                continue;
            QList<qsizetype> lengths;
            for (const Option& o : q.options)
                lengths << visibleText(o.text).toUcs4().size();
            const int n = int(lengths.size());
            const QString topic = folded(q.topic);
            auto& [longest, shortest] = byTopic[topic];
            TopicLengths& row = shown[topic];
            // A zero count means that the row has just been created by the lookup above, so the
            // topic is shown as its first question spells it.
            if (!row.questions) {
                row.subject = code;
                row.topic = q.topic;
            }
            ++row.questions;
            // Run once for the longest and once for the shortest. If all n options are equally
            // long, k equals n on both sides: the key takes 60 / n for certain, and the question
            // speaks neither for nor against a bias.
            const auto tally = [&](Tally& t, qsizetype extreme) {
                const int k = int(std::count(lengths.begin(), lengths.end(), extreme));
                t.tied.emplace_back(k, n);
                if (lengths[key] == extreme)
                    t.observed += shareUnits / k;
            };
            tally(longest, *std::max_element(lengths.begin(), lengths.end()));
            tally(shortest, *std::min_element(lengths.begin(), lengths.end()));
        }
        for (auto it = shown.begin(); it != shown.end(); ++it) {
            TopicLengths row = it.value();
            row.longest = judged(byTopic[it.key()].first);
            row.shortest = judged(byTopic[it.key()].second);
            out << row;
        }
    }
    return out;
}

// ---- Counts ---------------------------------------------------------------------------------------------

QString countTable(const Content& c, bool markdown)
{
    // Used in the plain table only; the Markdown header spells out its own column titles.
    static const char* levelNames[] = { "fácil", "media", "difícil" };
    QStringList lines;
    for (int code : subjectCodes) {
        QMap<QString, std::array<int, 3>> byTopic; // folded topic -> counts
        QHash<QString, QString> shownTopic;
        std::array<int, 3> total {};
        for (const Question& q : c.questions) {
            // The level serves as an array index below, so values outside 1 to 3 must not get
            // through. Such questions are missing from the totals as well.
            if (q.subject != code || q.level < 1 || q.level > 3)
                continue;
            const QString key = folded(q.topic);
            // Each insert overwrites the one before, so the topic is shown as the last counted
            // question spells it.
            shownTopic.insert(key, q.topic);
            ++byTopic[key][q.level - 1];
            ++total[q.level - 1];
        }
        const int sum = total[0] + total[1] + total[2];
        const QString title = QStringLiteral("%1 %2").arg(code).arg(QString::fromUtf8(subjectName(code)));
        // The Markdown form is what checkCounts expects between the markers in README.md, so a
        // change to its layout makes the stored table count as outdated.
        if (markdown) {
            lines << QStringLiteral("### ") + title << QString()
                  << QStringLiteral("| Tema | Fácil | Media | Difícil | Total |")
                  << QStringLiteral("|---|---:|---:|---:|---:|");
            for (auto it = byTopic.begin(); it != byTopic.end(); ++it) {
                const auto& n = it.value();
                lines << QStringLiteral("| %1 | %2 | %3 | %4 | %5 |")
                             .arg(shownTopic.value(it.key()))
                             .arg(n[0])
                             .arg(n[1])
                             .arg(n[2])
                             .arg(n[0] + n[1] + n[2]);
            }
            lines << QStringLiteral("| **Total** | **%1** | **%2** | **%3** | **%4** |")
                         .arg(total[0])
                         .arg(total[1])
                         .arg(total[2])
                         .arg(sum)
                  << QString();
            continue;
        }
        // Five is the length of "total", which shares this column with the topics.
        qsizetype width = 5;
        for (const QString& t : shownTopic)
            width = std::max(width, t.size());
        const auto row = [&](const QString& name, const std::array<int, 3>& n) {
            // The negative width aligns the name to the left; the numbers align to the right. The
            // header line below repeats the widths 6, 6, 7 and 6, so change both together.
            return QStringLiteral("  %1 %2 %3 %4 %5")
                .arg(name, -int(width))
                .arg(n[0], 6)
                .arg(n[1], 6)
                .arg(n[2], 7)
                .arg(n[0] + n[1] + n[2], 6);
        };
        lines << QStringLiteral("%1: preguntas por tema y nivel").arg(title);
        lines << QStringLiteral("  %1 %2 %3 %4 %5")
                     .arg(QString(), -int(width))
                     .arg(QString::fromUtf8(levelNames[0]), 6)
                     .arg(QString::fromUtf8(levelNames[1]), 6)
                     .arg(QString::fromUtf8(levelNames[2]), 7)
                     .arg(QStringLiteral("total"), 6);
        for (auto it = byTopic.begin(); it != byTopic.end(); ++it)
            lines << row(shownTopic.value(it.key()), it.value());
        lines << row(QStringLiteral("total"), total);
    }
    // Each Markdown table ends in an empty line. Dropping those at the end leaves the text with
    // exactly one final line break.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join('\n') + QLatin1Char('\n');
}

// ---- All checks -----------------------------------------------------------------------------------------

namespace {

    // checkCounts looks for these two markers letter by letter, so README.md must contain them
    // exactly as written.
    const QString countsBegin = QStringLiteral("<!-- counts: oskadb check --markdown -->");
    const QString countsEnd = QStringLiteral("<!-- end of counts -->");

    QString shortText(const Question& q)
    {
        QString s = visibleText(q.text);
        // A longer text is cut to 69 units plus the ellipsis, so the result stays within 70.
        if (s.size() > 70)
            s = s.left(69) + QChar(0x2026);
        return s;
    }

    void checkPlaceReferences(const Content& c, Report& report)
    {
        for (const Question& q : c.questions) {
            // One phrase at most is reported per question; any further one in the same explanation
            // comes up once the first has been reworded.
            const QString phrase = placeReference(q.explanation, q.text);
            if (!phrase.isEmpty())
                report.problems << QStringLiteral("%1: la explicación de la pregunta %2 nombra una opción por su "
                                                  "lugar («%3»); las opciones cambian de lugar en cada examen: "
                                                  "nómbrela por sus palabras")
                                       .arg(q.at.text())
                                       .arg(q.id)
                                       .arg(phrase);
        }
    }

    void checkDuplicates(const Content& c, const QString& contentFolder, bool verbose, Report& report)
    {
        const AllowList allowed = readAllowList(contentFolder, report.problems);
        QSet<int> ids;
        for (const Question& q : c.questions)
            ids.insert(q.id);
        // An id that is no longer in the bank has no effect on the comparison, so it gives a
        // warning and not a problem.
        for (const auto& family : allowed.families)
            for (int id : family.ids)
                if (!ids.contains(id))
                    report.warnings
                        << QStringLiteral("%1: la pregunta %2 no está en el banco").arg(family.at.text()).arg(id);
        // The detailed listing asks for pairs well below the usual limit. The loop after this
        // tests the threshold again, so those extra pairs are not reported as problems.
        const QList<SimilarPair> pairs = similarPairs(c, allowed, verbose ? 0.3 : duplicateThreshold);
        for (const SimilarPair& p : pairs) {
            if (p.score < duplicateThreshold || p.allowed)
                continue;
            const Question& a = c.questions[p.first];
            const Question& b = c.questions[p.second];
            report.problems << QStringLiteral("%1: la pregunta %2 casi repite la %3 (%4): similitud %5, el límite "
                                              "es %6; si preguntan cosas distintas, anótelas en %7")
                                   .arg(a.at.text())
                                   .arg(a.id)
                                   .arg(b.id)
                                   .arg(b.at.text())
                                   .arg(p.score, 0, 'f', 3)
                                   .arg(duplicateThreshold, 0, 'f', 2)
                                   .arg(QString::fromLatin1(allowListFile));
        }
        if (!verbose)
            return;
        report.lines
            << QStringLiteral("Pares de preguntas más parecidos (límite %1):").arg(duplicateThreshold, 0, 'f', 2);
        // The pairs come sorted by score, so the first 25 are the most alike. Allowed ones are
        // listed too, with a note.
        for (qsizetype i = 0; i < std::min<qsizetype>(pairs.size(), 25); ++i) {
            const SimilarPair& p = pairs[i];
            const Question& a = c.questions[p.first];
            const Question& b = c.questions[p.second];
            report.lines << QStringLiteral("  %1 %2 %3%4\n      %5\n      %6")
                                .arg(p.score, 0, 'f', 3)
                                .arg(a.id)
                                .arg(b.id)
                                .arg(p.allowed ? QStringLiteral(" (permitido)") : QString())
                                .arg(shortText(a), shortText(b));
        }
    }

    void checkLongestKeys(const Content& c, Report& report)
    {
        for (const LongestKey& r : longestKeyRates(c)) {
            if (!r.questions)
                continue;
            report.lines << QStringLiteral("Materia %1: la clave es la opción más larga en el %2 % de las preguntas "
                                           "(al azar, %3 %)")
                                .arg(r.subject)
                                .arg(percent(r.rate), percent(r.chance));
            // Only an excess above the margin is a problem here. A key that is the longest option
            // too seldom is left to checkTopicLengths, which judges both directions.
            if (r.rate - r.chance > longestKeyMargin)
                report.problems << QStringLiteral("bank/: en la materia %1 la clave es la opción más larga en el %2 % "
                                                  "de las preguntas, más de %3 puntos sobre el azar (%4 %): acorte "
                                                  "claves o alargue distractores")
                                       .arg(r.subject)
                                       .arg(percent(r.rate))
                                       .arg(qRound(longestKeyMargin * 100))
                                       .arg(percent(r.chance));
        }
    }

    QString probability(double p)
    {
        if (p < 0.001)
            return QStringLiteral("< 0,1 %");
        // Small values keep one decimal and larger ones are rounded to whole percents: 0.034 gives
        // "3,4 %", 0.27 gives "27 %", and 0.0004 has already been given as "< 0,1 %".
        return (p < 0.1 ? QString::number(p * 100, 'f', 1) : QString::number(qRound(p * 100))).replace('.', ',')
            + QStringLiteral(" %");
    }

    void checkTopicLengths(const Content& c, bool verbose, Report& report)
    {
        const QString level = QString::number(topicLengthLevel * 100).replace('.', ',') + QStringLiteral(" %");
        if (verbose)
            report.lines << QStringLiteral("Por tema, la clave como opción más larga y como la más corta (al azar; "
                                           "probabilidad de alejarse tanto del azar, el límite es %1):")
                                .arg(level);
        for (const TopicLengths& t : topicLengthRates(c)) {
            if (verbose)
                report.lines << QStringLiteral("  %1 %2 (%3): más larga %4 % (%5 %; %6), más corta %7 % (%8 %; %9)")
                                    .arg(t.subject)
                                    .arg(t.topic)
                                    .arg(t.questions)
                                    .arg(percent(t.longest.rate), percent(t.longest.chance), probability(t.longest.p),
                                        percent(t.shortest.rate), percent(t.shortest.chance),
                                        probability(t.shortest.p));
            const auto refuse = [&](const ExtremeKey& side, bool longest) {
                // Works on the probability and not on the size of the gap, so a few questions with
                // a large gap can pass while a small gap over many questions does not.
                if (side.p >= topicLengthLevel)
                    return;
                // Too often the longest or too seldom the shortest calls for longer distractors.
                // Too seldom the longest or too often the shortest calls for shorter ones.
                const bool often = side.rate > side.chance;
                // Lengthening distractors makes the key the longest less often and the shortest more often.
                const bool lengthen = often == longest;
                report.problems << QStringLiteral("bank/: en el tema «%1» de la materia %2 la clave es la opción "
                                                  "más %3 en el %4 % de las %5 preguntas (al azar, %6 %): el azar "
                                                  "se aleja tanto con una probabilidad de %7, menos de %8; %9 "
                                                  "distractores")
                                       .arg(t.topic)
                                       .arg(t.subject)
                                       .arg(longest ? QStringLiteral("larga") : QStringLiteral("corta"))
                                       .arg(percent(side.rate))
                                       .arg(t.questions)
                                       .arg(percent(side.chance), probability(side.p), level,
                                           lengthen ? QStringLiteral("alargue") : QStringLiteral("acorte"));
            };
            // The two extremes are judged apart, so one topic can give two problems.
            refuse(t.longest, true);
            refuse(t.shortest, false);
        }
    }

    void checkCounts(const Content& c, const QString& contentFolder, Report& report)
    {
        report.lines << countTable(c, false).trimmed();
        QFile readme(QDir(contentFolder).filePath(QStringLiteral("README.md")));
        // A content folder without a readable README.md has no figures to compare, and the check
        // ends without a message.
        if (!readme.open(QIODevice::ReadOnly))
            return;
        const QString text = QString::fromUtf8(readme.readAll());
        // A marker that is not found gives -1. Either case is caught by the first two tests of the
        // condition below, before the text between the markers is cut out, and leads to the same
        // warning as outdated figures.
        const qsizetype from = text.indexOf(countsBegin);
        const qsizetype to = text.indexOf(countsEnd);
        if (from < 0 || to < from
            || text.mid(from + countsBegin.size(), to - from - countsBegin.size()).trimmed()
                != countTable(c, true).trimmed())
            report.warnings << QStringLiteral("README.md: las cifras del banco no están al día; póngalas con «oskadb "
                                              "check --markdown» entre «%1» y «%2»")
                                   .arg(countsBegin, countsEnd);
    }

}

void checkPictures(const Content& c, QStringList& problems)
{
    // Finds both the attribute and the style form. From font-family="Liberation Sans, sans-serif"
    // it captures the whole list up to the closing quote.
    static const QRegularExpression family(QStringLiteral("font-family\\s*[:=]\\s*[\"']?\\s*([^;\"'>]*)"));
    for (const Picture& p : c.pictures) {
        QSvgRenderer renderer(p.svg);
        // A picture that cannot be rendered, or has no size, is reported once and its texts are
        // not examined.
        if (!renderer.isValid() || renderer.defaultSize().isEmpty()) {
            problems << QStringLiteral("%1: la imagen «%2» no es un dibujo SVG válido (o no tiene tamaño)")
                            .arg(p.at.text(), p.name);
            continue;
        }
        // Its words are drawn in the program's font, as the texts around them.
        const QString svg = QString::fromUtf8(p.svg);
        bool named = false;
        for (auto it = family.globalMatch(svg); it.hasNext();) {
            const QString f = it.next().captured(1).trimmed();
            named = true;
            // A list that starts with the family passes, since a comma follows the name. A space
            // after it means a different, longer name such as "Liberation Sans Narrow", which is
            // refused.
            if (!f.startsWith(QLatin1String("Liberation Sans")) || f.startsWith(QLatin1String("Liberation Sans ")))
                problems << QStringLiteral("%1: la imagen «%2» usa la letra «%3»; sus textos van en Liberation Sans")
                                .arg(p.at.text(), p.name, f);
        }
        // One declaration anywhere in the picture is enough for this test, because named covers
        // the whole drawing.
        if (!named && svg.contains(QLatin1String("<text")))
            problems << QStringLiteral("%1: la imagen «%2» tiene textos sin font-family; sus textos van en "
                                       "Liberation Sans")
                            .arg(p.at.text(), p.name);
        // Every character of its words in that font (in bold where the text is bold).
        static const QRegularExpression words(
            QStringLiteral("<text\\b([^>]*)>(.*?)</text>"), QRegularExpression::DotMatchesEverythingOption);
        // Removes elements nested in a text, such as tspan, so that just their characters are
        // looked up in the font.
        static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
        // Collected over all texts of the picture, so a character missing in several of them is
        // reported once.
        QList<char32_t> missing;
        for (auto it = words.globalMatch(svg); it.hasNext();) {
            const auto m = it.next();
            QFont font(fontFamily);
            font.setPixelSize(13);
            font.setBold(m.captured(1).contains(QLatin1String("bold")));
            const QRawFont face = QRawFont::fromFont(font);
            QString shown = m.captured(2);
            shown.remove(tag);
            // The ampersand has to come last. Replaced first, "&amp;lt;" would turn into "&lt;"
            // and then into "<", a character the picture does not show.
            shown.replace(QLatin1String("&lt;"), QLatin1String("<"))
                .replace(QLatin1String("&gt;"), QLatin1String(">"))
                .replace(QLatin1String("&quot;"), QLatin1String("\""))
                .replace(QLatin1String("&amp;"), QLatin1String("&"));
            for (char32_t cp : shown.toUcs4())
                if (!(cp < 0x10000 && QChar(char16_t(cp)).isSpace()) && !face.supportsCharacter(uint(cp))
                    && !missing.contains(cp))
                    missing << cp;
        }
        for (char32_t cp : missing)
            problems << QStringLiteral("%1: la imagen «%2» tiene «%3» (U+%4), que no está en la fuente %5")
                            .arg(p.at.text(), p.name, QString::fromUcs4(&cp, 1),
                                QString::number(uint(cp), 16).toUpper().rightJustified(4, '0'), fontFamily);
    }
}

Report run(const Content& c, const QString& contentFolder, bool verbose)
{
    Report report;
    // No check uses the result of an earlier one, so this order decides only the order of the
    // messages. The verbose flag goes just to the two checks that have a detailed listing.
    checkPlaceReferences(c, report);
    checkDuplicates(c, contentFolder, verbose, report);
    checkGlyphs(c, report.problems);
    checkPictures(c, report.problems);
    checkLongestKeys(c, report);
    checkTopicLengths(c, verbose, report);
    checkCounts(c, contentFolder, report);
    return report;
}

}
