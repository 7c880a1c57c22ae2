#pragma once
// The Hungarian user texts shared across the program: constants, UTF-8. A
// caption that only its own window shows is a literal in that window.
#include <string>

namespace tessera {

namespace LocalisedTexts {

inline constexpr const char* MemoryViewerMenuText = "&Memóriaszerkesztő";
inline constexpr const char* MemoryWindowCaption = "Memóriaszerkesztő";
inline constexpr const char* FindNextCaption = "Köve&tkező";

// The About box. The address is a neutral placeholder: the program names no
// real support site.
inline constexpr const char* LegalWarningText = "";
inline constexpr const char* WarrantyText = "";
inline constexpr const char* SupportText =
    "Támogatást és programfrissítési információkat a következő WWW címen talál: "
    "http://support.example.invalid/tessera";

// The text-size limit dialog. "$" in the first paragraph is the number of
// characters a text box holds; the third is shown for a listing only and
// names where it went ("z80.lst").
inline constexpr const char* LimitDialogText1 =
    "Néhány Microsoft vezérlő amit a termék fejlesztéséhez használtunk korlátozza a megjeleníthető a szöveg "
    "méretét. Különösen jellemző ez a jelenség (szövegméret korlát) a forrásállományoknál és a visszafordított "
    "listaállományoknál. Ebben a programban ez a határ $ karakter. Megjegyezzük, hogy a lefordított lista "
    "mindig több szöveget tartalmaz mint az assembler forás, így valószínûleg ez mutatja először a "
    "hibajelenséget.";
inline constexpr const char* LimitDialogText2 =
    "Abban az esetben, ha nagy az assemler forrás állomány, szükséges több kisebb  állományra bontani. A Tessera "
    "támogatja egyidejűleg több forrásállomány megtekintését, szerkesztését és fordítását is.";
inline constexpr const char* LimitDialogText3 =
    "A nagy assembler listáknál bár nem jelenik meg a kimeneti állomány a képernyőn, a fordítási művelet teljes "
    "és a Tessera RAM-jába kerül a lefordított állomány. A kimeneti lista egy z80.lst nevű ideiglenes állományba "
    "kerül. Ha be van állítva az XDG_CACHE_HOME környezeti változó értéke, a file a változó által "
    "meghatározott könyvtárba kerül, más esetekben a file a ~/.cache könytárban található.";

// The counter/timer's labels.
inline constexpr const char* TimeConstantLabel = "Idő konstans:";
inline constexpr const char* Prescaler256Text = "Előosztó=256";
inline constexpr const char* Prescaler16Text = "Előosztó=16";
inline constexpr const char* TimerModeText = "Mode=Időzítő";

// The serial device's lamp labels.
inline constexpr const char* IntPendingText = "INT függő tár";
inline constexpr const char* ExternalIntEnableText = "Külső INT eng.";
inline constexpr const char* ExternalStatusIntResetText = "Külső/Státusz INT, törlés";
inline constexpr const char* ReceiverIntDisabledText = "Vevő INT tiltva";

// The include preprocessor's messages; "$" is the file path or the word.
inline constexpr const char* IncludeNotFoundText = "Előfeldolgozó hiba: Az INCLUDE file nem található: $";
inline constexpr const char* UnknownDirectiveText = "Előfeldolgozó hiba: Ismeretlen parancs: $";

}  // namespace LocalisedTexts

// A message with one "$": the text before it, value, the text after it.
std::string ReplaceDollar(const std::string& message, const std::string& value);

}  // namespace tessera
