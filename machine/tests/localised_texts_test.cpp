/*
 * Checks accented letters in the Hungarian texts as exact UTF-8 bytes, and how ReplaceDollar puts
 * a value into a text.
 */
#include <gtest/gtest.h>

#include <string>

#include "machine/localised_texts.h"

namespace tessera {
namespace {

TEST(LocalisedTexts, HungarianLettersAreTheRightCodePoints) {
    using namespace LocalisedTexts;
    // "ő" is U+0151 (C5 91) and "ű" U+0171 (C5 B1); the one "û" (U+00FB, C3 BB)
    // sits in "valószínûleg".
    EXPECT_NE(std::string(MemoryViewerMenuText).find("\xC5\x91"), std::string::npos);
    // A hex escape takes in every hex digit that follows, so the letter after one must not be 0-9
    // or a-f; here "l" ends \xB1.
    EXPECT_NE(std::string(LimitDialogText2).find("egyidej\xC5\xB1leg"), std::string::npos);
    EXPECT_NE(std::string(LimitDialogText1).find("val\xC3\xB3sz\xC3\xADn\xC3\xBBleg"), std::string::npos);
    // The two spaces belong to the expected text.
    EXPECT_NE(std::string(LimitDialogText2).find("kisebb  \xC3\xA1llom\xC3\xA1nyra"), std::string::npos);
    EXPECT_NE(std::string(LimitDialogText3).find("~/.cache k\xC3\xB6nyt\xC3\xA1rban"), std::string::npos);
    EXPECT_TRUE(std::string(SupportText)
                    .starts_with("Támogatást és programfrissítési információkat a következő WWW címen talál: "));
}

TEST(LocalisedTexts, DollarIsReplacedByTheValue) {
    EXPECT_EQ(ReplaceDollar(LocalisedTexts::IncludeNotFoundText, "C:\\X.ASM"),
              "Előfeldolgozó hiba: Az INCLUDE file nem található: C:\\X.ASM");
    // Without a marker the value is dropped and the text comes back unchanged.
    EXPECT_EQ(ReplaceDollar("no marker", "x"), "no marker");
}

}  // namespace
}  // namespace tessera
