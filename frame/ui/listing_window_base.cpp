/*
 * Builds the listing box and menu bar that the listing windows share, and carries out their Edit
 * commands. The constructor makes the box, lets the shared builders create the menu items, then
 * connects those items to handlers. Save as, Print and Toggle breakpoint go to the derived window,
 * while searches pass this window and its box to the find dialog code, which works with the
 * inherited LastFind.
 */
#include "frame/ui/listing_window_base.h"

#include <QAction>
#include <QMenu>

#include "frame/ui/main_form.h"
#include "frame/ui/shared_captions.h"
#include "platform/clipboard.h"
#include "platform/listing_box.h"
#include "platform/twips.h"

namespace tessera {

ListingWindowBase::ListingWindowBase(MainForm& frame, const QString& listingName, ViewMenuOptions view)
    : frame_(frame) {
    // The listings' columns need a fixed pitch.
    setFont(platform::CourierFont(9.75));
    // The window is the box's Qt parent and deletes it, so listing_ is a plain pointer.
    listing_ = new platform::ListingBox(this);
    listing_->setObjectName(listingName);
    listing_->setFont(font());
    listing_->setContextMenuPolicy(Qt::NoContextMenu);
    listing_->KeyPress = [](QChar) { return true; };

    using enum MenuItem;
    // The menu builders must run before the connections below, which use the actions they create.
    AddFileMenu(*this, frame_, {SaveAs, Separator, Print, Separator, Close, Exit}, *this);
    AddEditMenu(*this, {Copy, Separator, Find, FindNext}, *this);

    AddViewMenu(*this, frame_, view, *this);

    mnuTools = AddMenu(QString::fromUtf8(LocalisedTexts::ToolsMenuText));
    mnuToggleBreakpoint = AddMenuItem(mnuTools, QString::fromUtf8(LocalisedTexts::ToggleBreakpointMenuText),
                                      QKeySequence(Qt::CTRL | Qt::Key_B));

    AddHelpMenu(*this, frame_, *this);

    // The window's own commands are reached when the item is chosen, once
    // the derived window is whole.
    connect(mnuSaveAs, &QAction::triggered, this, [this] { mnuSaveAs_Click(); });
    connect(mnuPrint, &QAction::triggered, this, [this] { mnuPrint_Click(); });
    connect(mnuToggleBreakpoint, &QAction::triggered, this, [this] { mnuToggleBreakpoint_Click(); });
    SetStatesWhileOpen(mnuEdit, {mnuCopy, mnuFindNext}, [this] { mnuEdit_Opening(); });
    connect(mnuCopy, &QAction::triggered, this, &ListingWindowBase::mnuCopy_Click);
    connect(mnuFind, &QAction::triggered, this, &ListingWindowBase::mnuFind_Click);
    connect(mnuFindNext, &QAction::triggered, this, &ListingWindowBase::mnuFindNext_Click);
}

// If the window is destroyed without unloading, FindOwner, the last base, is destroyed first,
// while the box still exists.
void ListingWindowBase::OnUnload() { frmFind::OwnerClosing(*this); }

void ListingWindowBase::mnuEdit_Opening() {
    mnuCopy->setEnabled(listing_->SelLength() > 0);
    mnuFindNext->setEnabled(!LastFind.isEmpty());
}

void ListingWindowBase::mnuCopy_Click() {
    // The selection is tested again because the enabled state set when Edit opened may be out of
    // date.
    if (listing_->SelLength() > 0) platform::SetClipboardText(listing_->SelText());
}

void ListingWindowBase::mnuFind_Click() {
    frmFind::Open(frame_.FindDialog, this, *this, *listing_, frmFind::Arrangement::FindOnly);
}

void ListingWindowBase::mnuFindNext_Click() { OwnerFindNext(*this, *listing_, this); }

}  // namespace tessera
