#pragma once
// What the two listing windows, the disassembler window and the assembly
// listing window, share: a read-only listing box in the listings' Courier
// font, which the find dialog searches, and the menu bar File (Save as,
// Print, Close, Exit), Edit (Copy, Find, Find next), View, Tools (Toggle
// breakpoint) and Help, with the Edit commands carried out here.
//
// A listing window derives from it and carries out the rest:
//     class frmAssemblerOutput : public ListingWindowBase {
//         frmAssemblerOutput(MainForm& f) : ListingWindowBase(f, "ObjectText", {true, ViewMenuOwnItem::None}) {}
//         void mnuSaveAs_Click() override;            // its file format
//         void mnuPrint_Click() override;
//         void mnuToggleBreakpoint_Click() override;  // its line rule
//     };
#include <QString>

#include "frame/ui/child_menus.h"
#include "frame/ui/find_dialog.h"
#include "platform/mdi.h"

class QAction;
class QMenu;

namespace tessera {

class MainForm;
namespace platform {
class ListingBox;
}  // namespace platform

class ListingWindowBase : public platform::ChildWindow, public SharedMenus, public FindOwner {
    Q_OBJECT
public:
    // The commands each listing window carries out in its own way.
    virtual void mnuSaveAs_Click() = 0;
    virtual void mnuPrint_Click() = 0;
    virtual void mnuToggleBreakpoint_Click() = 0;

    // Opening Edit enables Copy while text is selected and Find next once a
    // search has found something here.
    void mnuEdit_Opening();
    // The selection to the clipboard; an empty one leaves it as it is.
    void mnuCopy_Click();
    // The find dialog for the listing, without its replace controls.
    void mnuFind_Click();
    void mnuFindNext_Click();

    QMenu* mnuTools;
    QAction* mnuToggleBreakpoint;

protected:
    // Makes the listing box (named listingName; every typed character is
    // dropped) and the menus.
    ListingWindowBase(MainForm& frame, const QString& listingName, ViewMenuOptions view);
    // Closes the find dialog while it works for this window.
    void OnUnload() override;

    platform::ListingBox* Listing() const { return listing_; }

    MainForm& frame_;

private:
    platform::ListingBox* listing_;
};

}  // namespace tessera
