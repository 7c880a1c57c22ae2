#pragma once
// The Hungarian user texts shared by several windows, filled once at
// start-up before any caption is set and read-only afterwards. UTF-8.
#include <string>

namespace tessera {

// The address of the support page shown in the About box. A neutral
// placeholder: the program names no real support site.
inline constexpr const char* SupportAddress = "http://support.example.invalid/tessera";

struct LocalisedTextTable {
    std::string MemoryViewerMenuText;
    std::string LegalWarningText;
    std::string WarrantyText;
    std::string SupportText;
    std::string FindNextCaption;
    std::string LimitErrorCaption;
    std::string LimitDialogText1;  // "$": the number of characters a text box holds
    std::string LimitDialogText2;
    std::string LimitDialogText3;  // of a listing only: where it went ("z80.lst")
    std::string FindDialogNextCaption;
    std::string MemoryWindowCaption;
    std::string TimeConstantLabel;
    std::string Prescaler256Text;
    std::string Prescaler16Text;
    std::string TimerModeText;
    std::string MaskControlWordText;
    std::string SevenSegmentDisplayText;
    std::string ScreenText;
    std::string KeyboardText;
    std::string AndOperationText;
    std::string OrOperationText;
    std::string IntPendingText;
    std::string ExternalIntEnableText;
    std::string ExternalStatusIntResetText;
    std::string ReceiverIntDisabledText;
    std::string BreakBeforeInCaption;
    std::string BreakBeforeOutCaption;
    std::string BreakBeforeRamWriteCaption;
    std::string SevenSegmentCaption;
    std::string SevenSegmentTitle;
    std::string ScreenCaption;
    std::string KeyboardCaption;
    std::string KeyboardTitle;
    std::string IncludeNotFoundText;
    std::string UnknownDirectiveText;
};

// Assigns every entry; called first thing at start-up.
void InitLocalisedTexts();
// The program-wide table (empty until InitLocalisedTexts has run).
const LocalisedTextTable& LocalisedTexts();

// A message with one "$": the text before it, value, the text after it.
std::string ReplaceDollar(const std::string& message, const std::string& value);

}  // namespace tessera
