/*
 * Turns each phrase of a fixed table into a normalised key, indexes the keys, and answers lookups
 * about the entries and names of a list. Every path goes through phrase_key: the table's phrases
 * pass through it once, when phrase_index first runs, and each text looked up passes through it
 * again, so two spellings match when their keys are equal. Whole entries go to list_phrase_kind,
 * single names to list_name_facts, and the latter also calls glued_goes_on_at to find a phrase
 * stuck to the end of a name. The index is the one piece of shared state and is not changed after
 * it is built. A new phrase therefore needs just a table row, while a change to the key rules
 * changes the table and the lookups together.
 */
#include "solver/list_phrases.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>

#include "base/typed_chars.h"
#include "base/utf8.h"
#include "solver/coerce.h"

namespace ze {

namespace {

using K = ListPhraseKind;

// The phrases, by kind and language. A phrase of one word matters where it
// stands as an entry or glued to a name; one of two words also where it
// would read as an edge of two names ("for example", "and ETC.").
constexpr ListPhrase kPhrases[] = {
    // Says the list goes on. English and Latin
    {"etc", K::GoesOn}, {"etc etc", K::GoesOn}, {"etc. etc.", K::GoesOn}, {"et cetera", K::GoesOn}, {"etcetera", K::GoesOn},
    {"et caetera", K::GoesOn}, {"et al.", K::GoesOn}, {"&c.", K::GoesOn}, {"and so on", K::GoesOn},
    {"and so forth", K::GoesOn}, {"and so on and so forth", K::GoesOn}, {"so on", K::GoesOn},
    {"and more", K::GoesOn}, {"and many more", K::GoesOn}, {"& more", K::GoesOn}, {"+ more", K::GoesOn},
    {"+more", K::GoesOn}, {"and others", K::GoesOn}, {"and the rest", K::GoesOn}, {"and the like", K::GoesOn},
    {"and such", K::GoesOn},
    // German
    {"usw.", K::GoesOn}, {"u.s.w.", K::GoesOn}, {"u.a.", K::GoesOn}, {"u.\u00e4.", K::GoesOn},
    {"und so weiter", K::GoesOn}, {"und mehr", K::GoesOn}, {"und andere", K::GoesOn}, {"etc. pp.", K::GoesOn},
    // Russian and Ukrainian
    {"\u0438 \u0442.\u0434.", K::GoesOn}, {"\u0438 \u0442 \u0434", K::GoesOn}, {"\u0438 \u0442.\u043f.", K::GoesOn}, {"\u0438 \u0434\u0440.", K::GoesOn},
    {"\u0438 \u043f\u0440.", K::GoesOn}, {"\u0438 \u0442\u0430\u043a \u0434\u0430\u043b\u0435\u0435", K::GoesOn}, {"\u0438 \u043f\u0440\u043e\u0447\u0435\u0435", K::GoesOn}, {"\u0438 \u0434\u0440\u0443\u0433\u0438\u0435", K::GoesOn},
    {"\u0456 \u0442.\u0434.", K::GoesOn}, {"\u0456 \u0442.\u043f.", K::GoesOn}, {"\u0442\u0430 \u0456\u043d.", K::GoesOn}, {"\u0456 \u0456\u043d.", K::GoesOn},
    {"\u0442\u043e\u0449\u043e", K::GoesOn},
    // Spanish, Catalan
    {"y m\u00e1s", K::GoesOn}, {"y mas", K::GoesOn}, {"y otros", K::GoesOn}, {"y otras", K::GoesOn},
    {"y as\u00ed", K::GoesOn}, {"y asi", K::GoesOn}, {"y as\u00ed sucesivamente", K::GoesOn}, {"y dem\u00e1s", K::GoesOn},
    {"i aix\u00ed successivament", K::GoesOn}, {"i altres", K::GoesOn},
    // Italian
    {"e altri", K::GoesOn}, {"e altre", K::GoesOn}, {"ecc.", K::GoesOn}, {"eccetera", K::GoesOn},
    {"e cos\u00ec via", K::GoesOn}, {"e cosi via", K::GoesOn},
    // French
    {"et ainsi de suite", K::GoesOn}, {"et autres", K::GoesOn}, {"et plus", K::GoesOn},
    // Portuguese
    {"e outros", K::GoesOn}, {"e outras", K::GoesOn}, {"e mais", K::GoesOn}, {"e assim por diante", K::GoesOn},
    {"e assim sucessivamente", K::GoesOn},
    // Dutch
    {"enz.", K::GoesOn}, {"en zo verder", K::GoesOn}, {"e.d.", K::GoesOn}, {"en meer", K::GoesOn},
    // Polish, Czech
    {"itd.", K::GoesOn}, {"itp.", K::GoesOn}, {"i tak dalej", K::GoesOn}, {"i inne", K::GoesOn},
    {"atd.", K::GoesOn}, {"a dal\u0161\u00ed", K::GoesOn}, {"apod.", K::GoesOn},
    // Swedish, Norwegian, Danish, Finnish, Hungarian
    {"osv.", K::GoesOn}, {"o.s.v.", K::GoesOn}, {"och s\u00e5 vidare", K::GoesOn}, {"og s\u00e5 videre", K::GoesOn},
    {"m.fl.", K::GoesOn}, {"jne.", K::GoesOn}, {"ym.", K::GoesOn}, {"ja niin edelleen", K::GoesOn},
    {"stb.", K::GoesOn}, {"\u00e9s \u00edgy tov\u00e1bb", K::GoesOn},
    // Turkish, Romanian
    {"vb.", K::GoesOn}, {"vs.", K::GoesOn}, {"ve saire", K::GoesOn}, {"ve benzeri", K::GoesOn},
    {"\u0219i altele", K::GoesOn}, {"\u0219.a.", K::GoesOn}, {"\u0219i a\u0219a mai departe", K::GoesOn},
    // Greek
    {"\u03ba\u03bb\u03c0.", K::GoesOn}, {"\u03ba.\u03bb\u03c0.", K::GoesOn}, {"\u03ba.\u03bb.\u03c0.", K::GoesOn}, {"\u03ba\u03b1\u03b9 \u03bb\u03bf\u03b9\u03c0\u03ac", K::GoesOn},
    // Chinese, Japanese, Korean
    {"\u7b49", K::GoesOn}, {"\u7b49\u7b49", K::GoesOn}, {"\u4e4b\u7c7b", K::GoesOn}, {"\u4ec0\u4e48\u7684", K::GoesOn}, {"\u4ee5\u6b64\u7c7b\u63a8", K::GoesOn},
    {"\u4f9d\u6b64\u7c7b\u63a8", K::GoesOn}, {"\u306a\u3069", K::GoesOn}, {"\u7b49\u3005", K::GoesOn}, {"\u306a\u3069\u306a\u3069", K::GoesOn},
    {"\ub4f1", K::GoesOn}, {"\ub4f1\ub4f1", K::GoesOn}, {"\uae30\ud0c0", K::GoesOn},
    // Arabic, Hebrew, Hindi
    {"\u0625\u0644\u062e", K::GoesOn}, {"\u0627\u0644\u062e", K::GoesOn}, {"\u0648\u063a\u064a\u0631\u0647\u0627", K::GoesOn}, {"\u05d5\u05db\u05d5'", K::GoesOn}, {"\u05d5\u05db\u05d5\u05f3", K::GoesOn},
    {"\u0906\u0926\u093f", K::GoesOn}, {"\u0907\u0924\u094d\u092f\u093e\u0926\u093f", K::GoesOn},
    // Indonesian, Malay, Vietnamese, Thai
    {"dll.", K::GoesOn}, {"dsb.", K::GoesOn}, {"dan lain-lain", K::GoesOn}, {"dan sebagainya", K::GoesOn},
    {"v.v.", K::GoesOn}, {"v\u00e2n v\u00e2n", K::GoesOn}, {"\u0e2f\u0e25\u0e2f", K::GoesOn},

    // Joins two items. English and Latin
    {"that is", K::Joins}, {"that is to say", K::Joins}, {"i.e.", K::Joins}, {"e.g.", K::Joins},
    {"for example", K::Joins}, {"for instance", K::Joins}, {"namely", K::Joins}, {"viz.", K::Joins},
    {"and then", K::Joins}, {"then", K::Joins}, {"in other words", K::Joins}, {"such as", K::Joins},
    {"and also", K::Joins}, {"or rather", K::Joins},
    // German
    {"das hei\u00dft", K::Joins}, {"d.h.", K::Joins}, {"zum Beispiel", K::Joins}, {"z.B.", K::Joins},
    {"n\u00e4mlich", K::Joins}, {"und dann", K::Joins}, {"dann", K::Joins},
    // Russian and Ukrainian
    {"\u0442\u043e \u0435\u0441\u0442\u044c", K::Joins}, {"\u0442.\u0435.", K::Joins}, {"\u043d\u0430\u043f\u0440\u0438\u043c\u0435\u0440", K::Joins}, {"\u043d\u0430\u043f\u0440.", K::Joins},
    {"\u0430 \u0438\u043c\u0435\u043d\u043d\u043e", K::Joins}, {"\u0438 \u0437\u0430\u0442\u0435\u043c", K::Joins}, {"\u0430 \u0437\u0430\u0442\u0435\u043c", K::Joins}, {"\u0438 \u043f\u043e\u0442\u043e\u043c", K::Joins},
    {"\u0442\u043e\u0431\u0442\u043e", K::Joins}, {"\u043d\u0430\u043f\u0440\u0438\u043a\u043b\u0430\u0434", K::Joins}, {"\u0430 \u0441\u0430\u043c\u0435", K::Joins}, {"\u0456 \u043f\u043e\u0442\u0456\u043c", K::Joins},
    // Spanish, Catalan
    {"es decir", K::Joins}, {"o sea", K::Joins}, {"por ejemplo", K::Joins}, {"p. ej.", K::Joins},
    {"a saber", K::Joins}, {"y luego", K::Joins}, {"y despu\u00e9s", K::Joins}, {"\u00e9s a dir", K::Joins},
    {"per exemple", K::Joins},
    // Italian
    {"cio\u00e8", K::Joins}, {"ossia", K::Joins}, {"ad esempio", K::Joins}, {"per esempio", K::Joins},
    {"ad es.", K::Joins}, {"e poi", K::Joins},
    // French
    {"c'est-\u00e0-dire", K::Joins}, {"c.-\u00e0-d.", K::Joins}, {"par exemple", K::Joins}, {"p. ex.", K::Joins},
    {"\u00e0 savoir", K::Joins}, {"et puis", K::Joins}, {"puis", K::Joins}, {"ensuite", K::Joins},
    // Portuguese
    {"isto \u00e9", K::Joins}, {"ou seja", K::Joins}, {"por exemplo", K::Joins}, {"e depois", K::Joins},
    {"e ent\u00e3o", K::Joins},
    // Dutch
    {"dat wil zeggen", K::Joins}, {"d.w.z.", K::Joins}, {"bijvoorbeeld", K::Joins}, {"bijv.", K::Joins},
    {"bv.", K::Joins}, {"namelijk", K::Joins}, {"en dan", K::Joins},
    // Polish, Czech
    {"to jest", K::Joins}, {"tj.", K::Joins}, {"na przyk\u0142ad", K::Joins}, {"np.", K::Joins},
    {"mianowicie", K::Joins}, {"a potem", K::Joins}, {"i potem", K::Joins}, {"nap\u0159\u00edklad", K::Joins},
    {"nap\u0159.", K::Joins}, {"a pak", K::Joins},
    // Swedish, Norwegian, Danish, Finnish, Hungarian
    {"det vill s\u00e4ga", K::Joins}, {"dvs.", K::Joins}, {"till exempel", K::Joins}, {"t.ex.", K::Joins},
    {"n\u00e4mligen", K::Joins}, {"och sedan", K::Joins}, {"det vil si", K::Joins}, {"for eksempel", K::Joins},
    {"f.eks.", K::Joins}, {"og s\u00e5", K::Joins}, {"og derefter", K::Joins}, {"toisin sanoen", K::Joins},
    {"esimerkiksi", K::Joins}, {"esim.", K::Joins}, {"ja sitten", K::Joins}, {"azaz", K::Joins},
    {"vagyis", K::Joins}, {"p\u00e9ld\u00e1ul", K::Joins}, {"pl.", K::Joins}, {"\u00e9s azt\u00e1n", K::Joins},
    // Turkish, Romanian
    {"yani", K::Joins}, {"\u00f6rne\u011fin", K::Joins}, {"mesela", K::Joins}, {"ve sonra", K::Joins},
    {"adic\u0103", K::Joins}, {"de exemplu", K::Joins}, {"de ex.", K::Joins}, {"\u0219i apoi", K::Joins},
    // Greek
    {"\u03b4\u03b7\u03bb\u03b1\u03b4\u03ae", K::Joins}, {"\u03c0.\u03c7.", K::Joins}, {"\u03b3\u03b9\u03b1 \u03c0\u03b1\u03c1\u03ac\u03b4\u03b5\u03b9\u03b3\u03bc\u03b1", K::Joins}, {"\u03ba\u03b1\u03b9 \u03bc\u03b5\u03c4\u03ac", K::Joins},
    // Chinese, Japanese, Korean
    {"\u5373", K::Joins}, {"\u4e5f\u5c31\u662f", K::Joins}, {"\u4e5f\u5c31\u662f\u8bf4", K::Joins}, {"\u4f8b\u5982", K::Joins}, {"\u6bd4\u5982", K::Joins},
    {"\u7136\u540e", K::Joins}, {"\u3064\u307e\u308a", K::Joins}, {"\u3059\u306a\u308f\u3061", K::Joins}, {"\u4f8b\u3048\u3070", K::Joins},
    {"\u305f\u3068\u3048\u3070", K::Joins}, {"\u305d\u308c\u304b\u3089", K::Joins}, {"\uc989", K::Joins}, {"\uc608\ub97c \ub4e4\uc5b4", K::Joins},
    {"\uc608\ub97c \ub4e4\uba74", K::Joins}, {"\uadf8 \ub2e4\uc74c", K::Joins},
    // Arabic, Hebrew, Hindi
    {"\u0623\u064a", K::Joins}, {"\u064a\u0639\u0646\u064a", K::Joins}, {"\u0645\u062b\u0644\u0627", K::Joins}, {"\u0645\u062b\u0644\u0627\u064b", K::Joins}, {"\u062b\u0645", K::Joins},
    {"\u05db\u05dc\u05d5\u05de\u05e8", K::Joins}, {"\u05dc\u05de\u05e9\u05dc", K::Joins}, {"\u05dc\u05d3\u05d5\u05d2\u05de\u05d4", K::Joins}, {"\u05d5\u05d0\u05d6", K::Joins},
    {"\u0905\u0930\u094d\u0925\u093e\u0924", K::Joins}, {"\u092f\u093e\u0928\u0940", K::Joins}, {"\u091c\u0948\u0938\u0947", K::Joins}, {"\u092b\u093f\u0930", K::Joins},
    // Indonesian, Malay, Vietnamese, Thai
    {"yaitu", K::Joins}, {"yakni", K::Joins}, {"misalnya", K::Joins}, {"contohnya", K::Joins},
    {"lalu", K::Joins}, {"kemudian", K::Joins}, {"dan kemudian", K::Joins}, {"t\u1ee9c l\u00e0", K::Joins},
    {"v\u00ed d\u1ee5", K::Joins}, {"ch\u1eb3ng h\u1ea1n", K::Joins}, {"sau \u0111\u00f3", K::Joins}, {"\u0e04\u0e37\u0e2d", K::Joins}, {"\u0e40\u0e0a\u0e48\u0e19", K::Joins},

    // Introduces the list. English
    {"the edges", K::Introduces}, {"edges are", K::Introduces}, {"the edges are", K::Introduces},
    {"here are", K::Introduces}, {"as follows", K::Introduces}, {"edge list", K::Introduces},
    {"the edge list", K::Introduces}, {"list of edges", K::Introduces}, {"with edges", K::Introduces},
    {"given edges", K::Introduces}, {"these are", K::Introduces}, {"they are", K::Introduces},
    {"edges", K::Introduces},
    // German
    {"die Kanten", K::Introduces}, {"Kanten sind", K::Introduces}, {"hier sind", K::Introduces},
    {"wie folgt", K::Introduces},
    // Russian and Ukrainian
    {"\u0440\u0451\u0431\u0440\u0430", K::Introduces}, {"\u0440\u0435\u0431\u0440\u0430", K::Introduces}, {"\u0440\u0451\u0431\u0440\u0430 \u0442\u0430\u043a\u0438\u0435", K::Introduces},
    {"\u0432\u043e\u0442 \u0440\u0451\u0431\u0440\u0430", K::Introduces}, {"\u0441\u043b\u0435\u0434\u0443\u044e\u0449\u0438\u0435 \u0440\u0451\u0431\u0440\u0430", K::Introduces}, {"\u043e\u0441\u044c \u0440\u0435\u0431\u0440\u0430", K::Introduces},
    // Spanish, Catalan
    {"las aristas", K::Introduces}, {"aristas son", K::Introduces}, {"aqu\u00ed est\u00e1n", K::Introduces},
    {"como sigue", K::Introduces}, {"les arestes", K::Introduces},
    // Italian
    {"gli archi", K::Introduces}, {"i lati", K::Introduces}, {"gli spigoli", K::Introduces},
    {"ecco", K::Introduces}, {"come segue", K::Introduces},
    // French
    {"les ar\u00eates", K::Introduces}, {"ar\u00eates sont", K::Introduces}, {"voici", K::Introduces},
    {"comme suit", K::Introduces},
    // Portuguese
    {"as arestas", K::Introduces}, {"arestas s\u00e3o", K::Introduces}, {"aqui est\u00e3o", K::Introduces},
    {"como segue", K::Introduces},
    // Dutch
    {"de kanten", K::Introduces}, {"de randen", K::Introduces}, {"hier zijn", K::Introduces},
    {"als volgt", K::Introduces},
    // Polish, Czech
    {"kraw\u0119dzie", K::Introduces}, {"oto kraw\u0119dzie", K::Introduces}, {"hrany", K::Introduces},
    {"hrany jsou", K::Introduces}, {"zde jsou", K::Introduces},
    // Swedish, Norwegian, Danish, Finnish, Hungarian
    {"kanterna", K::Introduces}, {"kanterna \u00e4r", K::Introduces}, {"h\u00e4r \u00e4r", K::Introduces},
    {"kantene", K::Introduces}, {"kanterne", K::Introduces}, {"som f\u00f8lger", K::Introduces},
    {"s\u00e4rm\u00e4t", K::Introduces}, {"seuraavasti", K::Introduces}, {"az \u00e9lek", K::Introduces},
    {"a k\u00f6vetkez\u0151k", K::Introduces},
    // Turkish, Romanian
    {"kenarlar", K::Introduces}, {"kenarlar \u015funlar", K::Introduces}, {"\u015f\u00f6yle", K::Introduces},
    {"muchiile", K::Introduces}, {"dup\u0103 cum urmeaz\u0103", K::Introduces},
    // Greek
    {"\u03bf\u03b9 \u03b1\u03ba\u03bc\u03ad\u03c2", K::Introduces}, {"\u03c9\u03c2 \u03b5\u03be\u03ae\u03c2", K::Introduces},
    // Chinese, Japanese, Korean
    {"\u8fb9\u4e3a", K::Introduces}, {"\u8fb9\u662f", K::Introduces}, {"\u5982\u4e0b", K::Introduces}, {"\u8fb9\u5982\u4e0b", K::Introduces},
    {"\u8fba\u306f", K::Introduces}, {"\u4ee5\u4e0b\u306e\u901a\u308a", K::Introduces}, {"\u6b21\u306e\u901a\u308a", K::Introduces},
    {"\uac04\uc120\uc740", K::Introduces}, {"\ub2e4\uc74c\uacfc \uac19\ub2e4", K::Introduces},
    // Arabic, Hebrew, Hindi
    {"\u0627\u0644\u0623\u0636\u0644\u0627\u0639", K::Introduces}, {"\u0627\u0644\u062d\u0648\u0627\u0641", K::Introduces}, {"\u0643\u0645\u0627 \u064a\u0644\u064a", K::Introduces},
    {"\u05d4\u05e7\u05e9\u05ea\u05d5\u05ea", K::Introduces}, {"\u05d4\u05e6\u05dc\u05e2\u05d5\u05ea", K::Introduces}, {"\u05db\u05d3\u05dc\u05e7\u05de\u05df", K::Introduces},
    {"\u0915\u093f\u0928\u093e\u0930\u0947", K::Introduces}, {"\u0907\u0938 \u092a\u094d\u0930\u0915\u093e\u0930", K::Introduces},
    // Indonesian, Malay, Vietnamese, Thai
    {"sisinya", K::Introduces}, {"sebagai berikut", K::Introduces}, {"c\u00e1c c\u1ea1nh", K::Introduces},
    {"nh\u01b0 sau", K::Introduces}, {"\u0e40\u0e2a\u0e49\u0e19\u0e40\u0e0a\u0e37\u0e48\u0e2d\u0e21", K::Introduces}, {"\u0e14\u0e31\u0e07\u0e19\u0e35\u0e49", K::Introduces},

    // Joiners. Those of one letter, and those that are also names
    // ("Dan", "Et"), may be a vertex where they stand alone.
    {"and", K::Joiner, true}, {"or", K::Joiner, true}, {"&", K::Joiner}, {"+", K::Joiner}, {"plus", K::Joiner},
    {"und", K::Joiner, true}, {"oder", K::Joiner, true}, {"\u0438", K::Joiner}, {"\u0438\u043b\u0438", K::Joiner, true},
    {"\u0430", K::Joiner}, {"\u0456", K::Joiner}, {"\u0439", K::Joiner}, {"\u0442\u0430", K::Joiner}, {"\u0430\u0431\u043e", K::Joiner, true},
    {"y", K::Joiner}, {"o", K::Joiner}, {"e", K::Joiner}, {"ed", K::Joiner}, {"et", K::Joiner},
    {"ou", K::Joiner}, {"en", K::Joiner}, {"of", K::Joiner}, {"i", K::Joiner}, {"a", K::Joiner},
    {"oraz", K::Joiner, true}, {"lub", K::Joiner, true}, {"albo", K::Joiner, true}, {"nebo", K::Joiner, true},
    {"och", K::Joiner, true}, {"eller", K::Joiner, true}, {"og", K::Joiner}, {"ja", K::Joiner},
    {"tai", K::Joiner}, {"\u00e9s", K::Joiner}, {"vagy", K::Joiner, true}, {"ve", K::Joiner},
    {"veya", K::Joiner, true}, {"\u0219i", K::Joiner}, {"sau", K::Joiner, true}, {"\u03ba\u03b1\u03b9", K::Joiner, true},
    {"\u03ae", K::Joiner}, {"\u548c", K::Joiner}, {"\u53ca", K::Joiner}, {"\u4e0e", K::Joiner}, {"\u6216", K::Joiner},
    {"\u3068", K::Joiner}, {"\u304a\u3088\u3073", K::Joiner, true}, {"\u307e\u305f\u306f", K::Joiner, true}, {"\ubc0f", K::Joiner, true},
    {"\uadf8\ub9ac\uace0", K::Joiner, true}, {"\ub610\ub294", K::Joiner, true}, {"\u0648", K::Joiner}, {"\u0623\u0648", K::Joiner, true},
    {"\u05d5", K::Joiner}, {"\u05d0\u05d5", K::Joiner, true}, {"\u0914\u0930", K::Joiner, true}, {"\u092f\u093e", K::Joiner},
    {"dan", K::Joiner}, {"atau", K::Joiner, true}, {"v\u00e0", K::Joiner}, {"ho\u1eb7c", K::Joiner, true},
    {"\u0e41\u0e25\u0e30", K::Joiner, true}, {"\u0e2b\u0e23\u0e37\u0e2d", K::Joiner, true},
};

// A character that the key reads as a blank: white space, dashes, brackets
// and quotation marks of any width, apostrophes, primes and "_".
bool is_key_gap(char32_t c) {
    // ASCII is settled by hand, which spares the common case an ICU call. Commas, semicolons, "&"
    // and "+" are not gaps, so "&c." keeps its "&" and "+more" differs from "more".
    if (c < 0x80)
        return c == ' ' || (c >= '\t' && c <= '\r') || c == '-' || c == '_' || c == '\'' || c == '"' || c == '`' ||
               c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}';
    // A value above U+10FFFF is no code point, so it is turned away before ICU is asked about it
    // and counts as an ordinary character.
    if (c > 0x10FFFF) return false;
    // The prime, the Hebrew geresh and the gershayim are "other punctuation" in Unicode, a
    // category the switch below does not list, so they are named here. Without them a Hebrew
    // abbreviation ending in a geresh and one ending in an ASCII apostrophe would get different
    // keys.
    if (is_white_space_char(c) || c == 0x2032 || c == 0x05F3 || c == 0x05F4) return true;
    switch (u_charType(static_cast<UChar32>(c))) {
    // Testing by category covers the full-width and typographic forms without listing them. The
    // curly apostrophe U+2019 is final punctuation, so the French "c'est-à-dire" gives "c est à
    // dire" with either apostrophe.
    case U_DASH_PUNCTUATION:
    case U_START_PUNCTUATION:
    case U_END_PUNCTUATION:
    case U_INITIAL_PUNCTUATION:
    case U_FINAL_PUNCTUATION:
    case U_CONNECTOR_PUNCTUATION:
        return true;
    default:
        return false;
    }
}

// The key, with the stop at its end kept when `keep_final_stop`.
std::string phrase_key(std::string_view phrase, bool keep_final_stop) {
    // Normalising comes first, so that a letter typed with a separate combining accent and the
    // same letter typed as one character reach the loop alike.
    const std::string text = nfc_text(phrase);
    std::string out;
    // A gap is remembered here and written when the next visible character arrives. Thus a run of
    // gaps gives one blank, and gaps at the start or end give none: "(etc)" becomes "etc".
    bool gap = false;
    for (size_t i = 0; i < text.size();) {
        const char32_t c = next_utf8_char(text, i);
        // This test stands before the gap test and leaves `gap` as it was, so an invisible
        // character inside a word does not split it, and one beside a blank does not add a second
        // blank.
        if (c >= 0x80 && is_silent_char(c)) continue;  // no ASCII character draws nothing
        if (is_key_gap(c)) {
            gap = true;
            continue;
        }
        // A stop drops the gap before it and is written just once in a run, and not at all at the
        // start. "etc .." and "etc." therefore agree.
        if (c == '.') {
            if (!out.empty() && out.back() != '.') out += '.';
            gap = false;
            continue;
        }
        // No blank is written after a stop, which makes "z. B." and "z.B." both "z.b". It also
        // makes "etc. etc." into "etc.etc", a different key from the "etc etc" of the spelling
        // without stops, hence the two table rows.
        if (gap && !out.empty() && out.back() != '.') out += ' ';
        gap = false;
        // ICU's simple folding maps one character to one character, so "ß" stays "ß" and does not
        // match "ss". A phrase also written with "ss" would need its own row.
        if (c < 0x80) out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
        else out += utf8_char(static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT)));
    }
    // Removing one stop is enough, because the loop has already reduced a run of stops to one.
    if (!keep_final_stop && out.ends_with('.')) out.pop_back();
    return out;
}

// What the lookups need from the table, all of it keyed by phrase_key without a final stop. A text
// must be turned into a key the same way before it is looked up here, or it will not be found.
struct PhraseIndex {
    std::unordered_map<std::string, ListPhraseKind> phrases;  // by key
    std::unordered_set<std::string> words;                    // every word of a phrase, keyed
    // Keys of the rows marked never_a_name. These rows are one-word joiners, so each key here is
    // in `words` as well.
    std::unordered_set<std::string> never_names;
    std::unordered_set<std::string> glued;                    // the one-word phrases that say a list goes on
    // Upper bounds that let a long name be turned away before its key is built. They are measured
    // on keys, so the callers add some bytes for the marks that a key drops.
    size_t longest_word = 0, longest_glued = 0;               // in bytes
    // A cheap filter for glued_goes_on_at: in "1abc" no key needs to be built at "a" unless some
    // glued phrase begins with "a".
    std::array<bool, 128> glued_starts{};                     // the ASCII letters a glued phrase starts with
};

// The index is built on the first call and kept for the life of the program, so references to it
// stay valid. The language makes a function's static initialise once, even when several threads
// make the first call together.
const PhraseIndex& phrase_index() {
    static const PhraseIndex index = [] {
        PhraseIndex out;
        for (const ListPhrase& p : kPhrases) {
            const std::string key = phrase_key(p.text, false);
            // emplace keeps the first row when two share a key, as the two Hebrew spellings of
            // "etc." do. Those agree in kind; if rows of different kinds ever shared a key, the
            // earlier one in the table would win.
            out.phrases.emplace(key, p.kind);
            if (p.never_a_name) out.never_names.insert(key);
            // "One word" is judged on the key, not on the phrase as written: "etc. etc." has the
            // key "etc.etc", without a blank, and so counts as glued, while "etc etc" does not.
            if (p.kind == K::GoesOn && key.find(' ') == std::string::npos) {
                out.glued.insert(key);
                out.longest_glued = std::max(out.longest_glued, key.size());
                // The cast matters because char may be signed, and a UTF-8 lead byte would then be
                // a negative index. Keys that begin outside ASCII need no mark here, since
                // glued_goes_on_at does not filter such characters.
                if (static_cast<unsigned char>(key[0]) < 0x80) out.glued_starts[static_cast<unsigned char>(key[0])] = true;
            }
            // The words as an edge's names may be cut from the phrase: at
            // blanks, and at stops too, since "z.B." is also written
            // "z. B." ("z", "b").
            const auto split = [](std::string_view t, char at, const auto& each) {
                // Walks the stretches between separators and skips empty ones. When no separator
                // is left, `to` is the end of the text, and the step past it ends the loop. The
                // views given to `each` point into the key, so whatever is kept must be copied, as
                // emplace does.
                for (size_t from = 0; from <= t.size();) {
                    const size_t to = std::min(t.find(at, from), t.size());
                    if (to > from) each(t.substr(from, to - from));
                    from = to + 1;
                }
            };
            // A word goes in whole and also in its parts. The Russian "и т.д." gives "и", "т.д",
            // "т" and "д", so a name that is any one of these counts as a phrase word. The parts
            // are no longer than their word, so measuring the word is enough.
            split(key, ' ', [&](std::string_view word) {
                out.words.emplace(word);
                out.longest_word = std::max(out.longest_word, word.size());
                split(word, '.', [&](std::string_view part) { out.words.emplace(part); });
            });
        }
        return out;
    }();
    return index;
}

// The script of a letter, with Han, Hiragana, Katakana and Hangul as one.
UScriptCode letter_script(char32_t c) {
    // Meant for characters that is_letter accepts: within ASCII those are all Latin, and no lookup
    // is needed.
    if (c < 0x80) return USCRIPT_LATIN;
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode s = uscript_getScript(static_cast<UChar32>(c), &status);
    // On failure the letter counts as common to all scripts. glued_goes_on_at then sees no change
    // of script at it, so a doubtful case leaves the name uncut.
    if (U_FAILURE(status)) return USCRIPT_COMMON;
    // Japanese mixes these scripts within one word, so a change between them must not look like
    // the end of a name. A Latin letter before kana still differs.
    if (s == USCRIPT_HIRAGANA || s == USCRIPT_KATAKANA || s == USCRIPT_HANGUL || s == USCRIPT_BOPOMOFO)
        return USCRIPT_HAN;
    return s;
}

bool is_letter(char32_t c) {
    // Setting bit 0x20 turns an ASCII capital into its small letter, so one range check serves
    // both cases.
    if (c < 0x80) return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
    return c <= 0x10FFFF && u_isalpha(static_cast<UChar32>(c)) != 0;
}
bool is_open_bracket(char32_t c) {
    // The category test adds the full-width and other non-ASCII opening brackets. The upper limit
    // keeps values that are no code points away from ICU.
    return c == '(' || c == '[' || c == '{' ||
           (c >= 0x80 && c <= 0x10FFFF && u_charType(static_cast<UChar32>(c)) == U_START_PUNCTUATION);
}

}  // namespace

// The span looks at a constant array with static storage, so it and the texts in it stay valid for
// the whole program.
std::span<const ListPhrase> list_phrases() { return kPhrases; }

// Gives other code the same key that the index uses, so that its own comparisons agree with the
// lookups here.
std::string list_phrase_key(std::string_view phrase) { return phrase_key(phrase, false); }

// Looks the entry up as a whole first, and then as a joiner followed by a phrase. A lone joiner
// also has a kind: "y" or "a" as an entry returns Joiner, though either may be a vertex, and the
// caller has to decide which it is.
std::optional<ListPhraseKind> list_phrase_kind(std::string_view entry) {
    entry = trim_white_space(entry);
    // The limit is in bytes and is checked before any key is built, so a long entry costs nothing.
    // It leaves ample room for a table phrase with a joiner and marks around it.
    if (entry.empty() || entry.size() > 96) return std::nullopt;
    const PhraseIndex& index = phrase_index();
    const std::string key = phrase_key(entry, false);
    // The whole key must be tried first: "a saber" is a phrase of its own, and splitting off the
    // joiner "a" would leave "saber", which is none.
    if (const auto found = index.phrases.find(key); found != index.phrases.end()) return found->second;
    // A joiner before a phrase: "and ETC.", "y etc.".
    const size_t blank = key.find(' ');
    // A key neither starts nor ends with a blank, so from here on both sides of the split hold
    // text.
    if (blank == std::string::npos) return std::nullopt;
    const auto joiner = index.phrases.find(key.substr(0, blank));
    // "and ETC." has the key "and etc": "and" is a Joiner and the rest, "etc", gives GoesOn. With
    // any other first word, as in "big etc", the entry is no phrase.
    if (joiner == index.phrases.end() || joiner->second != K::Joiner) return std::nullopt;
    const auto rest = index.phrases.find(key.substr(blank + 1));
    // Two joiners in a row, "and or", make no phrase. Just one leading joiner is taken off, so
    // "and or etc" is none either: its rest, "or etc", is not in the table.
    if (rest == index.phrases.end() || rest->second == K::Joiner) return std::nullopt;
    return rest->second;
}

// Judges one name by itself. A phrase word is merely a hint, since "z" or "et" may well be a real
// name; whether the entry is a phrase is for list_phrase_kind to say.
ListNameFacts list_name_facts(std::string_view name) {
    const PhraseIndex& index = phrase_index();
    ListNameFacts out;
    // Done before the length check below, because a name too long to be a phrase word can still
    // end in a glued phrase.
    out.glued = glued_goes_on_at(name);
    // A name longer than every word, with room for stops and brackets, is none.
    if (name.size() > index.longest_word + 8) return out;
    // The key makes the answer independent of case and marks: "OR", "(or)" and "or." are all
    // looked up as "or".
    const std::string key = phrase_key(name, false);
    out.phrase_word = index.words.contains(key);
    out.never_a_name = out.phrase_word && index.never_names.contains(key);
    return out;
}

// Goes through the name once and, at each place where a new word could begin, asks whether all the
// rest is a glued phrase. The result is a byte offset, so name.substr(0, offset) is the name
// without the phrase. It is not 0: a name that is nothing but "etc" has no name before the phrase
// and gives none.
std::optional<size_t> glued_goes_on_at(std::string_view name) {
    const PhraseIndex& index = phrase_index();
    // What stands before the character looked at: nothing yet, a letter of
    // `script` (with its marks), an opening bracket, or anything else.
    enum class Before : uint8_t { Nothing, Letter, Open, Other } before = Before::Nothing;
    // Holds the script of the previous letter and has meaning just while `before` is Letter.
    UScriptCode script = USCRIPT_COMMON;
    for (size_t i = 0; i < name.size();) {
        // The offset is saved before decoding moves `i` on, so that a cut falls on the first byte
        // of the character.
        const size_t at = i;
        const char32_t c = next_utf8_char(name, i);
        // An invisible character changes neither `before` nor `script`, so it cannot create a
        // boundary inside a word.
        if (c >= 0x80 && is_silent_char(c)) continue;
        const bool mark = c >= 0x80 && c <= 0x10FFFF && (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_M_MASK) != 0;
        // A combining mark belongs to the letter before it. Were it counted as Other, the letter
        // after a separately typed accent would look like the start of a new word.
        if (mark && before == Before::Letter) continue;
        const bool letter = is_letter(c);
        const UScriptCode s = letter ? letter_script(c) : USCRIPT_COMMON;
        // Letters of common or inherited script fit next to any script, on either side. The
        // Japanese long-vowel mark is one, and it does not break the word it stands in.
        const bool same_script = before == Before::Letter &&
                                 (s == script || s == USCRIPT_COMMON || s == USCRIPT_INHERITED ||
                                  script == USCRIPT_COMMON || script == USCRIPT_INHERITED);
        // A boundary needs something before it, and then a letter that does not continue a word,
        // or the first of a run of opening brackets. In "1((etc))" the cut is thus at the outer
        // bracket, offset 1, and no bracket is left on the name.
        const bool boundary = before != Before::Nothing &&
                              ((letter && !same_script) || (is_open_bracket(c) && before != Before::Open));
        // The phrase, with room for stops, brackets and marks around it; an
        // ASCII letter only where some phrase starts with it.
        const bool may_start = c >= 0x80 || !letter || index.glued_starts[c | 0x20];
        // In "1etc" the "e" follows a digit, the rest has the key "etc", and the answer is 1. In
        // "ABetc" all letters are Latin, so there is no boundary and no answer. The length test
        // comes before phrase_key, which keeps a long name with many boundaries from normalising
        // its whole tail at each one.
        if (boundary && may_start && name.size() - at <= index.longest_glued + 16 &&
            index.glued.contains(phrase_key(name.substr(at), false)))
            return at;
        // Digits, stops, closing brackets and other marks all become Other, after which any letter
        // starts a new word.
        before = letter ? Before::Letter : is_open_bracket(c) ? Before::Open : Before::Other;
        script = s;
    }
    return std::nullopt;
}

}  // namespace ze
