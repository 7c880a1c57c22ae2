#include "machine/localised_texts.h"

namespace tessera {

namespace {
LocalisedTextTable& Table() {
    static LocalisedTextTable table;
    return table;
}
}  // namespace

const LocalisedTextTable& LocalisedTexts() { return Table(); }

void InitLocalisedTexts() {
    LocalisedTextTable& t = Table();
    t.MemoryViewerMenuText = "&Memóriaszerkesztő";
    t.LegalWarningText = "";
    t.WarrantyText = "";
    t.SupportText = std::string("Támogatást és programfrissítési információkat a következő WWW címen talál:") + " " +
                    SupportAddress;
    t.FindNextCaption = "Köve&tkező";
    t.LimitErrorCaption = "Microsoft Vezérlő Korlátozási Hiba";
    t.LimitDialogText1 =
        "Néhány Microsoft vezérlő amit a termék fejlesztéséhez használtunk korlátozza a megjeleníthető a szöveg "
        "méretét. Különösen jellemző ez a jelenség (szövegméret korlát) a forrásállományoknál és a visszafordított "
        "listaállományoknál. Ebben a programban ez a határ $ karakter. Megjegyezzük, hogy a lefordított lista "
        "mindig több szöveget tartalmaz mint az assembler forás, így valószínûleg ez mutatja először a "
        "hibajelenséget.";
    t.LimitDialogText2 =
        "Abban az esetben, ha nagy az assemler forrás állomány, szükséges több kisebb  állományra bontani. A Tessera "
        "támogatja egyidejűleg több forrásállomány megtekintését, szerkesztését és fordítását is.";
    t.LimitDialogText3 =
        "A nagy assembler listáknál bár nem jelenik meg a kimeneti állomány a képernyőn, a fordítási művelet teljes "
        "és a Tessera RAM-jába kerül a lefordított állomány. A kimeneti lista egy z80.lst nevű ideiglenes állományba "
        "kerül. Ha be van állítva az XDG_CACHE_HOME környezeti változó értéke, a file a változó által "
        "meghatározott könyvtárba kerül, más esetekben a file a ~/.cache könytárban található.";
    t.FindDialogNextCaption = "Kö&vetkező";
    t.MemoryWindowCaption = "Memóriaszerkesztő";
    t.TimeConstantLabel = "Idő konstans:";
    t.Prescaler256Text = "Előosztó=256";
    t.Prescaler16Text = "Előosztó=16";
    t.TimerModeText = "Mode=Időzítő";
    t.MaskControlWordText = "Maszk vezérlő szó";
    t.SevenSegmentDisplayText = "7 szegmenses kijelző";
    t.ScreenText = "Képernyő";
    t.KeyboardText = "Billentyűzet";
    t.AndOperationText = "ÉS művelet";
    t.OrOperationText = "VAGY művelet";
    t.IntPendingText = "INT függő tár";
    t.ExternalIntEnableText = "Külső INT eng.";
    t.ExternalStatusIntResetText = "Külső/Státusz INT, törlés";
    t.ReceiverIntDisabledText = "Vevő INT tiltva";
    t.BreakBeforeInCaption = "Törés &IN előtt";
    t.BreakBeforeOutCaption = "Törés &OUT előtt";
    t.BreakBeforeRamWriteCaption = "Törés &RAM írás előtt";
    t.SevenSegmentCaption = "7 szegmenses kijelző";
    t.SevenSegmentTitle = "7 szegmenses kijelző";
    t.ScreenCaption = "Képernyő";
    t.KeyboardCaption = "Billentyűzet";
    t.KeyboardTitle = "Billentyűzet";
    t.IncludeNotFoundText = "Előfeldolgozó hiba: Az INCLUDE file nem található: $";
    t.UnknownDirectiveText = "Előfeldolgozó hiba: Ismeretlen parancs: $";
}

std::string ReplaceDollar(const std::string& message, const std::string& value) {
    const auto pos = message.find('$');
    if (pos == std::string::npos) return message;
    return message.substr(0, pos) + value + message.substr(pos + 1);
}

}  // namespace tessera
