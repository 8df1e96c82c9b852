#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "speech/KeywordExpansion.h"
#include "tests/support/Fixtures.h"

namespace vk::speech {
namespace {

using testing::ScopedEnv;

class KeywordExpansionTest : public ::testing::Test {
  protected:
    testing::ScopedClock clock{testing::fixedTime(9, 5)};  // 07.03.2009 09:05
    ScopedEnv user{"USERNAME", "Benutzer"};
    ScopedEnv home{"HOME", "/home/benutzer"};
};

struct Case {
    std::string text;
    std::string expected;  // empty: nothing to expand
};

TEST_F(KeywordExpansionTest, ReplacesEveryKeywordRowByRow) {
    const Case cases[] = {
        {"Es ist %UHRZEIT% am %DATUM%.", "Es ist 09:05 am 07.03.2009."},
        {"%UHRZEIT%|%DATUM%|%USER%|%VERSION%|%USERDIR%|%PROGRAMMSPRACHE%|%PROGRAMM%",
         "09:05|07.03.2009|Benutzer|1.4|/home/benutzer/|Deutsch|Vokarion"},
        {"%VERSION%", "1.4"},
        {"%PROGRAMM%", "Vokarion"},
        {"%PROGRAMMSPRACHE%", "Deutsch"},
        {"%PROGRAMMSPRACHE%%PROGRAMM%", "DeutschVokarion"},
        {"%USERDIR%datei.txt", "/home/benutzer/datei.txt"},
        {"%USER% in %USERDIR%", "Benutzer in /home/benutzer/"},

        // Keywords sharing percent signs: the earlier row wins.
        {"%UHRZEIT%DATUM%", "09:05DATUM%"},
        {"%DATUM%UHRZEIT%", "%DATUM09:05"},
        {"%PROGRAMM%SPRACHE%", "VokarionSPRACHE%"},
        {"%USER%USER%", "BenutzerUSER%"},
        {"%%USER%%", "%Benutzer%"},

        // Repeated keywords, everywhere.
        {"%USER% %USER%%USER%", "Benutzer BenutzerBenutzer"},
        {"%DATUM%%DATUM%", "07.03.200907.03.2009"},

        // Line breaks, Windows-1252 bytes and zero bytes stay where they are.
        {"Zeile 1\r\nZeile 2 %USER%\r\n\r\n%DATUM%\n",
         "Zeile 1\r\nZeile 2 Benutzer\r\n\r\n07.03.2009\n"},
        {"Gr\xFC\xDF"
         "e, %USER%! \x80",
         "Gr\xFC\xDF"
         "e, Benutzer! \x80"},
        {std::string("a\0%USER%\0", 9), std::string("a\0Benutzer\0", 11)},

        // Look-alikes stay as they are next to a real keyword...
        {"Hallo %NAME%, es ist %UHRZEIT%", "Hallo %NAME%, es ist 09:05"},
        {"50 % von %PROGRAMM%, 100 %", "50 % von Vokarion, 100 %"},
        {"%DA TUM% und % USER% und %USER%", "%DA TUM% und % USER% und Benutzer"},
        {"%datum% %Datum% %DATUM%", "%datum% %Datum% 07.03.2009"},

        // ...and without one there is nothing to expand.
        {"", ""},
        {"ohne Schl\xFCsselwort", ""},
        {"%datum%", ""},
        {"Hallo %NAME%", ""},
        {"100 % sicher %", ""},
        {"% DATUM % %DA TUM% %DATUM %", ""},
        {"%\r\nDATUM%", ""},
        {"%USERDI% %USERDIR %PROGRAM% %VERSIO%", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExpandKeywords(c.text), c.expected) << c.text;
    }
}

TEST_F(KeywordExpansionTest, ValuesComeFromTheEnvironmentAndLaterRowsSeeThem) {
    const struct {
        std::optional<std::string> username;
        std::optional<std::string> home;
        std::string text;
        std::string expected;
    } cases[] = {
        // Without USERNAME (most Linux sessions) the name comes from USER.
        {std::nullopt, "/home/benutzer", "%USER%", "Ersatz"},
        {"", "/home/benutzer", "%USER%", "Ersatz"},
        {std::nullopt, "/home/benutzer", "Hallo %USER%!", "Hallo Ersatz!"},
        {"J\xC3\xBCrgen", "/home/j\xC3\xBCrgen", "%USER%: %USERDIR%datei.txt",
         "J\xFCrgen: /home/j\xFCrgen/datei.txt"},
        {"Benutzer", "/home/benutzer/", "%USERDIR%", "/home/benutzer/"},

        // A value that holds a keyword: only rows below its own replace it.
        {"%DATUM%", "/home/benutzer", "%USER%", "%DATUM%"},
        {"%VERSION%", "/home/benutzer", "%USER%", "1.4"},
        {"%USERDIR%", "/home/benutzer", "%USER%", "/home/benutzer/"},
        {"%USER%", "/home/benutzer", "%USER% %USER%", "%USER% %USER%"},
        {"Benutzer", "/srv/%PROGRAMM%", "%USERDIR%", "/srv/Vokarion/"},
        // A value joined with the text around it can form a later keyword.
        {"RAMM%", "/home/benutzer", "%PROG%USER%", "Vokarion"},
        {"%US", "/home/benutzer", "%USER%ER%", "%USER%"},
        {"ER", "/home/benutzer", "%US%USER%DIR%", "/home/benutzer/"},
        {"ER", "/home/benutzer", "%US%USER%", "%USER"},
        {std::nullopt, "/home/benutzer", "%PROG%USER%RAMM%", "%PROGErsatzRAMM%"},
        {std::nullopt, "/home/benutzer", "Hallo %USER%, %PROGRAMM%", "Hallo Ersatz, Vokarion"},
    };
    for (const auto& c : cases) {
        ScopedEnv user("USERNAME", c.username);
        ScopedEnv fallback("USER", "Ersatz");
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(ExpandKeywords(c.text), c.expected)
            << c.text << " with USERNAME=" << c.username.value_or("(unset)");
    }
}

TEST_F(KeywordExpansionTest, TimeAndDateAreReadOnceAtEachCall) {
    // The clock turns over to the new year as soon as it has been read once.
    int reads = 0;
    os::setClock([&] {
        return reads++ == 0 ? testing::fixedTime(23, 59, 59, 31, 12, 2009)
                            : testing::fixedTime(0, 0, 0, 1, 1, 2010);
    });
    EXPECT_EQ(ExpandKeywords("%DATUM% %UHRZEIT% %DATUM%"), "31.12.2009 23:59 31.12.2009");
    EXPECT_EQ(ExpandKeywords("%DATUM% %UHRZEIT% %DATUM%"), "01.01.2010 00:00 01.01.2010");
}

// The rule, written as plainly as possible: each row in turn over the whole
// text, replacing and stepping past what it put in.
std::string expandByTheRule(std::string text,
                            const std::vector<std::pair<std::string, std::string>>& rows) {
    bool replaced = false;
    for (const auto& [keyword, value] : rows) {
        std::size_t at = text.find(keyword);
        if (at == std::string::npos) continue;
        while (at != std::string::npos) {
            text.replace(at, keyword.size(), value);
            at = text.find(keyword, at + value.size());
        }
        replaced = true;
    }
    return replaced ? text : std::string();
}

TEST_F(KeywordExpansionTest, AgreesWithTheRuleOnTextsFullOfKeywordPieces) {
    // Pieces that join into keywords, share percent signs and surround
    // values; user names and home folders that hold keywords or pieces.
    const std::vector<std::string> pieces = {
        "%UHRZEIT%",  "%DATUM%", "%USER%",   "%VERSION%", "%USERDIR%", "%PROGRAMMSPRACHE%",
        "%PROGRAMM%", "%",       "%%",       "%US",       "ER%",       "DIR%",
        "%PROG",      "RAMM%",   "SPRACHE%", "%UHRZEIT",  "DATUM%",    "USER",
        "A",          "x",       " ",        "\r\n",      "\xE4"};
    const std::vector<std::optional<std::string>> userNames = {
        std::nullopt, "",        "Benutzer",  "ER",    "%US",
        "RAMM%",      "%DATUM%", "%VERSION%", "ADMIN", "DIR%"};
    const std::vector<std::string> homes = {"/home/benutzer", "/srv/%PROGRAMM%", "/home/%US"};

    std::mt19937 random(20090307);
    auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    for (int i = 0; i < 50000; ++i) {
        const std::optional<std::string>& userName = userNames[pick(userNames.size())];
        const std::string& home = homes[pick(homes.size())];
        std::string text;
        // "%USER%" often, as its value is the one that varies.
        for (std::size_t n = pick(10); n > 0; --n) {
            text += pick(3) == 0 ? "%USER%" : pieces[pick(pieces.size())];
        }

        ScopedEnv user("USERNAME", userName);
        ScopedEnv fallback("USER", "Ersatz");
        ScopedEnv homeEnv("HOME", home);
        const std::vector<std::pair<std::string, std::string>> rows = {
            {"%UHRZEIT%", "09:05"},
            {"%DATUM%", "07.03.2009"},
            {"%USER%", userName.value_or("").empty() ? "Ersatz" : *userName},
            {"%VERSION%", "1.4"},
            {"%USERDIR%", home + "/"},
            {"%PROGRAMMSPRACHE%", "Deutsch"},
            {"%PROGRAMM%", "Vokarion"}};
        ASSERT_EQ(ExpandKeywords(text), expandByTheRule(text, rows))
            << text << " with USERNAME=" << userName.value_or("(unset)") << " HOME=" << home;
    }
}

TEST_F(KeywordExpansionTest, LargeTextsWithManyKeywordsExpandCompletely) {
    std::string text, expected;
    for (int i = 0; i < 200000; ++i) {
        text += "x%DATUM%y%UHRZEIT%%PROGRAMM%";
        expected += "x07.03.2009y09:05Vokarion";
    }
    EXPECT_EQ(ExpandKeywords(text), expected);
}

}  // namespace
}  // namespace vk::speech
