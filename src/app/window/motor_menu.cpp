#include "app/window/motor_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include <utility>

namespace zendrov {
namespace {

QString reasonsText(const SoundSetEntry& set) {
    QStringList lines;
    for (const std::string& reason : set.reasons) {
        lines << QString::fromStdString(reason);
    }
    return lines.join(QLatin1Char('\n'));
}

// A menu item's text marks its Alt key with '&': a name's own '&' is written twice to be shown.
QString itemText(const std::string& name) {
    return QString::fromStdString(name).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

MotorMenu::MotorMenu(QMenu& menu, SoundSetSwitch& sets,
                     std::function<void(const std::string&)> chosen)
    : QObject(&menu), menu_(menu), sets_(&sets), chosen_(std::move(chosen)) {
    menu_.setTitle(QStringLiteral("&Motor"));
    menu_.setToolTipsVisible(true);
    // The menu opens with the sets as last found; what a fresh look finds a few frames later
    // takes their place, in the open menu too, when it differs.
    connect(&menu_, &QMenu::aboutToShow, this, [this] {
        if (sets_) {
            sets_->startRescan();
        }
    });
    connect(&sets, &SoundSetSwitch::changed, this, &MotorMenu::fill);
    fill();
}

void MotorMenu::fill() {
    menu_.clear();
    // The group goes with the actions: each fill makes a new one.
    for (QActionGroup* old : findChildren<QActionGroup*>()) {
        delete old;
    }
    if (!sets_) {
        return;
    }
    auto* group = new QActionGroup(this);
    const auto addItem = [&](const QString& text, const std::string& folderName) {
        QAction* item = menu_.addAction(text);
        item->setCheckable(true);
        item->setChecked(sets_->chosen() == folderName);
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, folderName] {
            if (sets_ && sets_->choose(folderName)) {
                chosen_(folderName);
            }
            // Made anew once this item's signal is over: clearing the menu deletes the item.
            QMetaObject::invokeMethod(this, &MotorMenu::fill, Qt::QueuedConnection);
        });
        return item;
    };
    addItem(QString::fromLatin1(kBuiltInMotorItem), "");
    if (!sets_->sets().empty()) {
        menu_.addSeparator();
    }
    for (const SoundSetEntry& set : sets_->sets()) {
        QAction* item = addItem(itemText(set.name), set.folderName);
        if (!set.usable()) {
            item->setEnabled(false);
            item->setToolTip(reasonsText(set));
        } else {
            item->setToolTip(QString::fromStdString(set.folder.string()));
        }
    }
}

}  // namespace zendrov
