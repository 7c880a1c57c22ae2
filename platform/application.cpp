#include "platform/application.h"

#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QVarLengthArray>
#include <QWidget>

#include "files/file_access.h"

namespace tessera::platform {

namespace {

QHash<const QObject*, int>& Running() {
    static QHash<const QObject*, int> running;
    return running;
}

// The windows around receiver: every widget on its parent chain that is a
// window of its own or a window frame inside the MDI area.
template <typename F>
void ForEachWindowAround(QObject* receiver, F f) {
    for (QObject* o = receiver; o; o = o->parent()) {
        if (!o->isWidgetType()) continue;
        auto* w = static_cast<QWidget*>(o);
        if (w->isWindow() || w->windowType() == Qt::SubWindow || w->inherits("tessera::platform::ChildWindow")) f(o);
    }
}

}  // namespace

Application::Application(int& argc, char** argv, Language language) : QApplication(argc, argv) {
    // A save or a print past a file size limit is refused with its reason;
    // the program and its unsaved work stay.
    files::KeepRunningPastSizeLimit();
    SetLanguage(language);
    if (language != Language::Hungarian) return;
    // Numbers, sizes, dates and the names of file types that the toolkit
    // writes for the program (the file dialogs' columns among them) follow
    // the program's language, whatever the system's locale.
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
    if (toolkitTexts_.load(QStringLiteral("qtbase_hu"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&toolkitTexts_);
}

bool Application::notify(QObject* receiver, QEvent* event) {
    QVarLengthArray<const QObject*, 8> counted;
    ForEachWindowAround(receiver, [&](QObject* o) {
        ++Running()[o];
        counted.append(o);
    });
    struct Uncount {
        QVarLengthArray<const QObject*, 8>& objs;
        ~Uncount() {
            for (const QObject* o : objs) {
                auto it = Running().find(o);
                if (it != Running().end() && --it.value() <= 0) Running().erase(it);
            }
        }
    } uncount{counted};
    return QApplication::notify(receiver, event);
}

int RunningHandlers(const QObject* obj) { return Running().value(obj, 0); }

KeepAlive::KeepAlive(const QObject* obj) : obj_(obj) {
    if (!obj_) return;
    ++Running()[obj_];
    // The frame around a child window is what UnloadLater deletes.
    QObject* p = obj_->parent();
    if (p && p->isWidgetType() && static_cast<QWidget*>(p)->windowType() == Qt::SubWindow) {
        parent_ = p;
        ++Running()[parent_];
    }
}

KeepAlive::~KeepAlive() {
    auto release = [](const QObject* o) {
        auto it = Running().find(o);
        if (it != Running().end() && --it.value() <= 0) Running().erase(it);
    };
    if (obj_) release(obj_);
    if (parent_) release(parent_);
}

}  // namespace tessera::platform
