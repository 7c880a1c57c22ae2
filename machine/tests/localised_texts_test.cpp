#include <gtest/gtest.h>

#include "machine/localised_texts.h"

namespace tessera {
namespace {

TEST(LocalisedTexts, EntriesMatchTheFixture) {
    InitLocalisedTexts();
    const auto& t = LocalisedTexts();
    struct Case {
        const std::string& actual;
        const char* expected;
    };
    const Case cases[] = {
        {t.MemoryViewerMenuText, "&Memóriaszerkesztő"},
        {t.LegalWarningText, ""},
        {t.WarrantyText, ""},
        {t.FindNextCaption, "Köve&tkező"},
        {t.LimitErrorCaption, "Microsoft Vezérlő Korlátozási Hiba"},
        {t.LimitDialogText1,
         "Néhány Microsoft vezérlő amit a termék fejlesztéséhez használtunk korlátozza a megjeleníthető a szöveg "
         "méretét. Különösen jellemző ez a jelenség (szövegméret korlát) a forrásállományoknál és a visszafordított "
         "listaállományoknál. Ebben a programban ez a határ $ karakter. Megjegyezzük, hogy a lefordított lista "
         "mindig több szöveget tartalmaz mint az assembler forás, így valószínûleg ez mutatja először a "
         "hibajelenséget."},
        {t.LimitDialogText2,
         "Abban az esetben, ha nagy az assemler forrás állomány, szükséges több kisebb  állományra bontani. A Tessera "
         "támogatja egyidejűleg több forrásállomány megtekintését, szerkesztését és fordítását is."},
        {t.LimitDialogText3,
         "A nagy assembler listáknál bár nem jelenik meg a kimeneti állomány a képernyőn, a fordítási művelet teljes "
         "és a Tessera RAM-jába kerül a lefordított állomány. A kimeneti lista egy z80.lst nevű ideiglenes állományba "
         "kerül. Ha be van állítva az XDG_CACHE_HOME környezeti változó értéke, a file a változó által "
         "meghatározott könyvtárba kerül, más esetekben a file a ~/.cache könytárban található."},
        {t.FindDialogNextCaption, "Kö&vetkező"},
        {t.MemoryWindowCaption, "Memóriaszerkesztő"},
        {t.TimeConstantLabel, "Idő konstans:"},
        {t.Prescaler256Text, "Előosztó=256"},
        {t.Prescaler16Text, "Előosztó=16"},
        {t.TimerModeText, "Mode=Időzítő"},
        {t.MaskControlWordText, "Maszk vezérlő szó"},
        {t.SevenSegmentDisplayText, "7 szegmenses kijelző"},
        {t.ScreenText, "Képernyő"},
        {t.KeyboardText, "Billentyűzet"},
        {t.AndOperationText, "ÉS művelet"},
        {t.OrOperationText, "VAGY művelet"},
        {t.IntPendingText, "INT függő tár"},
        {t.ExternalIntEnableText, "Külső INT eng."},
        {t.ExternalStatusIntResetText, "Külső/Státusz INT, törlés"},
        {t.ReceiverIntDisabledText, "Vevő INT tiltva"},
        {t.BreakBeforeInCaption, "Törés &IN előtt"},
        {t.BreakBeforeOutCaption, "Törés &OUT előtt"},
        {t.BreakBeforeRamWriteCaption, "Törés &RAM írás előtt"},
        {t.SevenSegmentCaption, "7 szegmenses kijelző"},
        {t.SevenSegmentTitle, "7 szegmenses kijelző"},
        {t.ScreenCaption, "Képernyő"},
        {t.KeyboardCaption, "Billentyűzet"},
        {t.KeyboardTitle, "Billentyűzet"},
        {t.IncludeNotFoundText, "Előfeldolgozó hiba: Az INCLUDE file nem található: $"},
        {t.UnknownDirectiveText, "Előfeldolgozó hiba: Ismeretlen parancs: $"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(LocalisedTexts, HungarianLettersAreTheRightCodePoints) {
    InitLocalisedTexts();
    const auto& t = LocalisedTexts();
    // "ő" is U+0151 (C5 91) and "ű" U+0171 (C5 B1); the one "û" (U+00FB, C3 BB)
    // sits in "valószínûleg".
    EXPECT_NE(t.MemoryViewerMenuText.find("\xC5\x91"), std::string::npos);
    EXPECT_NE(t.KeyboardText.find("\xC5\xB1"), std::string::npos);
    EXPECT_NE(t.LimitDialogText1.find("val\xC3\xB3sz\xC3\xADn\xC3\xBBleg"), std::string::npos);
    EXPECT_NE(t.LimitDialogText2.find("kisebb  \xC3\xA1llom\xC3\xA1nyra"), std::string::npos);
    EXPECT_NE(t.LimitDialogText3.find("~/.cache k\xC3\xB6nyt\xC3\xA1rban"), std::string::npos);
    EXPECT_EQ(t.SupportText.rfind("Támogatást és programfrissítési információkat a következő WWW címen talál: ", 0),
              0u);
}

TEST(LocalisedTexts, DollarIsReplacedByTheValue) {
    InitLocalisedTexts();
    EXPECT_EQ(ReplaceDollar(LocalisedTexts().IncludeNotFoundText, "C:\\X.ASM"),
              "Előfeldolgozó hiba: Az INCLUDE file nem található: C:\\X.ASM");
    EXPECT_EQ(ReplaceDollar("no marker", "x"), "no marker");
}

}  // namespace
}  // namespace tessera
