// Dates, days before a month, months with a year or abbreviated, ISO dates.
#include <gtest/gtest.h>

#include "tests/speechlib/normalizer/NormalizerCases.h"

namespace vk::speechlib {
namespace {

// The word before the date sets the ending of the day: "der" gives "neunzehnte", "am" and "den"
// give "neunzehnten", and no such word gives "neunzehnter". Two-digit years get their century, so
// 24 is read as 2024 and 99 as 1999. The full stop after "19.12." is dropped in mid-sentence, but
// kept at the end of the text.
TEST(GermanNormalizer, Dates) {
    expectNormalized({
        {"Heute ist der 19.12.2026.",
         "Heute ist der neunzehnte Dezember zweitausend sechsundzwanzig."},
        {"19.12.2026", "neunzehnter Dezember zweitausend sechsundzwanzig"},
        {"am 19.12.2026", "am neunzehnten Dezember zweitausend sechsundzwanzig"},
        {"Am 1.1.2000 begann es", "Am ersten Januar zweitausend begann es"},
        {"vom 3.10.1990 bis zum 9.11.1999",
         "vom dritten Oktober neunzehnhundertneunzig bis zum neunten November "
         "neunzehnhundertneununtneunzig"},
        {"seit 07.03.2009", "seit siebten März zweitausend neun"},
        {"Montag, den 31.12.99",
         "Montag, den einuntdreißigsten Dezember neunzehnhundertneununtneunzig"},
        {"beim 24.02.24", "beim vierundzwanzigsten Februar zweitausend vierundzwanzig"},
        {"29.02.2024", "neunundzwanzigster Februar zweitausend vierundzwanzig"},
        {"(14.10.1066)", "(vierzehnter Oktober tausend sechsuntsechzig)"},
        {"Wir kommen am 19.12.", "Wir kommen am neunzehnten Dezember."},
        {"Heute ist der 19.12.", "Heute ist der neunzehnte Dezember."},
        {"am 19.12. um 8 Uhr", "am neunzehnten Dezember um 8 Uhr"},
        {"Start 23.05.2009 19:06",
         "Start dreiundzwanzigster Mai zweitausend neun neunzehn Uhr sechs"},
    });
}

// The day must exist in its month and year: 29.02.2023 stays as written, while 29.02.2024 above is
// read. Letters or further digits touching the date rule it out as well.
TEST(GermanNormalizer, WhatIsNoDateStaysAsWritten) {
    // "3.12." would be a valid day and month, but after "Kapitel" it stays, unlike "19.12." after
    // "am".
    expectUnchanged({"32.13.2020", "31.04.2026", "29.02.2023", "00.01.2020", "1.2.3", "1.2.30",
                     "192.168.1.1", "19.12.2026a", "Kapitel 3.12. lesen", "am 32.12.",
                     "19.12.20266", "v1.12.2026"});
}

// In a range or a pair the first day has no month of its own and relies on the one after the
// second. Both days take the same ending: "vom 3.–5. März" gives "dritten" and "fünften", "der 3.
// und 4. Oktober" gives "dritte" and "vierte".
TEST(GermanNormalizer, DayOrdinalsBeforeAMonth) {
    expectNormalized({
        {"Heute ist der 3. März.", "Heute ist der dritte März."},
        {"der 1. Mai", "der erste Mai"},
        {"bis zum 3. März", "bis zum dritten März"},
        {"am 3. März 2026", "am dritten März zweitausend sechsundzwanzig"},
        {"Am 03. Oktober", "Am dritten Oktober"},
        {"vom 3. bis 5. März", "vom dritten bis fünften März"},
        {"vom 3.–5. März", "vom dritten bis fünften März"},
        {"der 3. und 4. Oktober", "der dritte und vierte Oktober"},
        {"den 31.\u00A0Dezember", "den einuntdreißigsten\u00A0Dezember"},
        {"im Mai 1999", "im Mai neunzehnhundertneununtneunzig"},
        {"im Mai 2026 €", "im Mai zweitausend sechsundzwanzig Euro"},
    });
    // A line break between day and month keeps them apart, though a no-break space does not.
    expectUnchanged({"der 32. März", "der 0. Mai", "der 3.\nMärz", "am 3. bis Mai"});
}

// The full stop of a shortened month follows the same rule as in whole dates: gone in "2. Mär.
// 2003", kept in "am 1. Jan." and before "Dann". ISO dates are reordered, so 2003-03-02 starts
// with its last part, "zweiter".
TEST(GermanNormalizer, MonthsAbbreviatedLowerCaseAndIso) {
    expectNormalized({
        {"2. Mär. 2003", "zweiter März zweitausend drei"},
        {"am 1. Jan.", "am ersten Januar."},
        {"am 1. Jan. kommt er", "am ersten Januar kommt er"},
        {"Jan. 2003", "Januar zweitausend drei"},
        {"Im Okt. Dann", "Im Oktober. Dann"},
        {"Sept. und Okt.", "September und Oktober."},
        {"3. märz 2003", "dritter März zweitausend drei"},
        {"am 3. mai", "am dritten Mai"},
        {"vom 27.\u201330.12. zu", "vom siebenundzwanzigsten bis dreißigsten Dezember zu"},
        {"vom 3. bis 5.5.2024", "vom dritten bis fünften Mai zweitausend vierundzwanzig"},
        {"2003-03-02", "zweiter März zweitausend drei"},
        {"am 2003-03-02", "am zweiten März zweitausend drei"},
    });
    // "Jan" is a name, a lower-case month only a month after a day.
    expectUnchanged(
        {"Jan. kam", "Jan kam", "mai 2003", "2003-02-30", "2003-03-02-1", "12003-03-02"});
}

}  // namespace
}  // namespace vk::speechlib
