#include "frame/ui/listing_window_base.h"

#include <QAction>
#include <QMenu>

#include "frame/localised_texts.h"
#include "frame/ui/main_form.h"
#include "platform/clipboard.h"
#include "platform/listing_box.h"
#include "platform/twips.h"

namespace tessera {

ListingWindowBase::ListingWindowBase(MainForm& frame, const QString& listingName, ViewMenuOptions view)
    : frame_(frame) {
    // The listings' columns need a fixed pitch.
    setFont(platform::CourierFont(9.75));
    listing_ = new platform::ListingBox(this);
    listing_->setObjectName(listingName);
    listing_->setFont(font());
    listing_->setContextMenuPolicy(Qt::NoContextMenu);
    listing_->KeyPress = [](QChar) { return true; };

    mnuFile = AddMenu(QStringLiteral("&File"));
    mnuSaveAs = AddMenuItem(mnuFile, QStringLiteral("Mentés má&sként..."), QKeySequence(Qt::CTRL | Qt::Key_A));
    mnuFile->addSeparator();
    mnuPrint = AddMenuItem(mnuFile, QStringLiteral("&Nyomtatás"), QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuFile->addSeparator();
    mnuClose = AddMenuItem(mnuFile, QStringLiteral("&Bezárás"), QKeySequence(Qt::CTRL | Qt::Key_F4));
    mnuExit = AddMenuItem(mnuFile, QStringLiteral("&Kilépés"));

    mnuEdit = AddMenu(QStringLiteral("S&zerkesztés"));
    mnuCopy = AddMenuItem(mnuEdit, QStringLiteral("&Másolás"), QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuEdit->addSeparator();
    mnuFind = AddMenuItem(mnuEdit, QStringLiteral("&Keresés..."), QKeySequence(Qt::CTRL | Qt::Key_F));
    mnuFindNext = AddMenuItem(mnuEdit, QString::fromUtf8(LocalisedTexts::FindNextCaption), QKeySequence(Qt::Key_F3));

    AddViewMenu(*this, frame_, view, *this);

    mnuTools = AddMenu(QStringLiteral("&Eszközök"));
    mnuToggleBreakpoint = AddMenuItem(mnuTools, QStringLiteral("&Töréspont"), QKeySequence(Qt::CTRL | Qt::Key_B));

    AddHelpMenu(*this, frame_, *this);

    // The window's own commands are reached when the item is chosen, once
    // the derived window is whole.
    connect(mnuSaveAs, &QAction::triggered, this, [this] { mnuSaveAs_Click(); });
    connect(mnuPrint, &QAction::triggered, this, [this] { mnuPrint_Click(); });
    connect(mnuToggleBreakpoint, &QAction::triggered, this, [this] { mnuToggleBreakpoint_Click(); });
    connect(mnuClose, &QAction::triggered, this, [this] { Unload(); });
    connect(mnuExit, &QAction::triggered, &frame_, &MainForm::mnuExit_Click);
    SetStatesWhileOpen(mnuEdit, {mnuCopy, mnuFindNext}, [this] { mnuEdit_Opening(); });
    connect(mnuCopy, &QAction::triggered, this, &ListingWindowBase::mnuCopy_Click);
    connect(mnuFind, &QAction::triggered, this, &ListingWindowBase::mnuFind_Click);
    connect(mnuFindNext, &QAction::triggered, this, &ListingWindowBase::mnuFindNext_Click);
}

void ListingWindowBase::OnUnload() { frmFind::OwnerClosing(*this); }

void ListingWindowBase::mnuEdit_Opening() {
    mnuCopy->setEnabled(listing_->SelLength() > 0);
    mnuFindNext->setEnabled(!LastFind.isEmpty());
}

void ListingWindowBase::mnuCopy_Click() {
    if (listing_->SelLength() > 0) platform::SetClipboardText(listing_->SelText());
}

void ListingWindowBase::mnuFind_Click() {
    frmFind::Open(frame_.FindDialog, this, *this, *listing_, frmFind::Arrangement::FindOnly);
}

void ListingWindowBase::mnuFindNext_Click() { OwnerFindNext(*this, *listing_, this); }

}  // namespace tessera
