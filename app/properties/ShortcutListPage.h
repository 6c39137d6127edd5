#pragma once

#include <vector>

#include <QWidget>

#include "app/properties/PropertiesPrompts.h"
#include "settings/ShortcutTable.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace kw {

class HotKeyEdit;

// The hot-key tab of the properties dialog: the actions of one window with their keys, the
// selected action's key, a box to press a new one in, and assign, clear and reset. A key that
// another action of the window holds is named as such before and after it is taken. It edits
// the engine it is given; the designed keys come from defaults.
class ShortcutListPage : public QWidget {
    Q_OBJECT
public:
    ShortcutListPage(QWidget* parent, ShortcutTable& keys, const ShortcutTable& defaults,
                     PropertiesPrompts prompts);

    QComboBox* Windows() const { return windows_; }
    QTableWidget* List() const { return list_; }
    QLineEdit* CurrentKey() const { return currentKey_; }
    HotKeyEdit* NewKey() const { return newKey_; }
    // Which action holds, or held, the key in the box.
    QLabel* KeyNote() const { return keyNote_; }
    // The row's entry; nullptr for none.
    ShortcutEntry* EntryAt(int row) const;

    void AssignKey();
    void ClearKey();
    void ResetKeys();

private:
    void ShowWindow();
    void SelectRow(int row);
    void ShowCurrentKey();
    void RefreshKeyColumn();
    void ShowKeyHolder();
    QString RowText(const ShortcutEntry* entry) const;

    ShortcutTable& keys_;
    const ShortcutTable& defaults_;
    PropertiesPrompts prompts_;
    std::vector<ShortcutRow> rows_;
    QComboBox* windows_ = nullptr;
    QTableWidget* list_ = nullptr;
    QLineEdit* currentKey_ = nullptr;
    HotKeyEdit* newKey_ = nullptr;
    QLabel* keyNote_ = nullptr;
};

}  // namespace kw
