/*
 * Edits the hot keys of one ShortcutTable in place, one window at a time. The combo box picks a
 * window by caption, ShowWindow asks the table for that window's rows and keeps them in rows_, and
 * each table row points at the ShortcutEntry it shows. The selected row feeds the current-key
 * field. Together with the capture box's text, it also feeds the note naming the action that
 * already holds that combination. Assign, Clear and Reset change the entries and then redraw the
 * key column or the whole window.
 */
#include "app/properties/ShortcutListPage.h"

#include <algorithm>

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

#include "app/widgets/HotKeyEdit.h"
#include "app/widgets/NamedWidget.h"

namespace kw {
namespace {

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = Named(new QPushButton(caption, parent), name);
    // Enter belongs to the dialog's "Готово" wherever the focus is.
    button->setAutoDefault(false);
    return button;
}

// The key column holds the longest combination whole (three modifiers and a named key); the
// stored minimum is 75 pixels.
int KeyColumnWidth(const QTableWidget& list) {
    // With a wide font the measured text wins; with a narrow one the column stays at 75 pixels.
    constexpr int kCellPadding = 12;
    return std::max(75, list.fontMetrics().horizontalAdvance(QStringLiteral("Shift+Ctrl+Alt+Del")) +
                            kCellPadding);
}

QTableWidget* NewKeyList(QWidget* parent) {
    auto* list = Named(new QTableWidget(0, 2, parent), "ListViewHotKeys");
    list->setHorizontalHeaderLabels({QStringLiteral("Действия"), QStringLiteral("Клавиши")});
    list->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignCenter);
    QHeaderView* header = list->horizontalHeader();
    header->setMinimumSectionSize(75);
    // The action column takes all spare width; the key column keeps the width worked out above.
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::Fixed);
    list->setColumnWidth(1, KeyColumnWidth(*list));
    list->verticalHeader()->hide();
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
    list->setShowGrid(true);
    // Cells are not edited in place; keys change only through the buttons below.
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One whole row is selected at a time, which SelectedRow relies on.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setWordWrap(false);
    // With no horizontal bar, ListWidth must leave room for every action text.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The selected row stays marked while the focus is in the key box.
    QPalette palette = list->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    }
    list->setPalette(palette);
    return list;
}

// Wide enough for the longest action text of any window next to the key column, so that no
// action's name is cut off.
int ListWidth(const QTableWidget& list, const ShortcutTable& keys) {
    constexpr int kCellPadding = 12;
    // 194 pixels is the least width for the action column, even for short texts.
    int widest = 194;
    for (const std::string& caption : keys.Captions()) {
        for (const ShortcutRow& row :
             keys.FillListView(caption).value_or(std::vector<ShortcutRow>{})) {
            widest = std::max(
                widest, list.fontMetrics().horizontalAdvance(QString::fromStdString(row.text)) +
                            kCellPadding);
        }
    }
    // The vertical scroll bar's width is reserved too, so the texts still fit when the bar shows.
    return widest + KeyColumnWidth(list) + 2 * list.frameWidth() +
           list.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

// -1 when no row is selected.
int SelectedRow(const QTableWidget& list) {
    const QList<QTableWidgetItem*> selected = list.selectedItems();
    // With whole-row selection, the first selected item lies in the selected row.
    return selected.isEmpty() ? -1 : selected.first()->row();
}

}  // namespace

ShortcutListPage::ShortcutListPage(QWidget* parent, ShortcutTable& keys,
                                   const ShortcutTable& defaults, PropertiesPrompts prompts)
    : QWidget(parent), keys_(keys), defaults_(defaults), prompts_(std::move(prompts)) {
    windows_ = Named(new QComboBox(this), "ComboBoxSKForms");
    list_ = NewKeyList(this);
    // Measured over every window's actions, so switching windows does not change the width.
    list_->setMinimumWidth(ListWidth(*list_, keys_));
    currentKey_ = Named(new QLineEdit(this), "EditHotKeyView");
    currentKey_->setReadOnly(true);
    newKey_ = Named(new HotKeyEdit(this), "HotKeyEdit");
    keyNote_ = Named(new QLabel(this), "LabelKeyNote");
    keyNote_->setWordWrap(true);
    // Room for the longest note, so that the list does not jump when one appears.
    keyNote_->setMinimumHeight(3 * keyNote_->fontMetrics().lineSpacing());
    auto* reset = NewButton(this, "BitBtnResetKeys", QStringLiteral("Сброс"));
    auto* clear = NewButton(this, "BitBtnClearKey", QStringLiteral("Очистить"));
    auto* assign = NewButton(this, "BitBtnAssignKey", QStringLiteral("Назначить"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(windows_, 0, 0, 1, 3);
    layout->addWidget(list_, 1, 0, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("Текущая комбинация клавиш:"), this), 2, 0, 1, 3);
    layout->addWidget(currentKey_, 3, 0, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("Новая комбинация клавиш:"), this), 4, 0, 1, 3);
    layout->addWidget(newKey_, 5, 0, 1, 3);
    layout->addWidget(reset, 6, 0);
    layout->addWidget(clear, 6, 1);
    layout->addWidget(assign, 6, 2);
    layout->addWidget(keyNote_, 7, 0, 1, 3);

    for (const std::string& caption : keys_.Captions()) {
        windows_->addItem(QString::fromStdString(caption));
    }
    // Connected after the combo box is filled, so adding the captions does not call ShowWindow; it
    // is called once at the end instead.
    connect(windows_, &QComboBox::currentIndexChanged, this, &ShortcutListPage::ShowWindow);
    connect(list_, &QTableWidget::itemSelectionChanged, this, &ShortcutListPage::ShowCurrentKey);
    // A new selection updates both the current key and the holder note.
    connect(list_, &QTableWidget::itemSelectionChanged, this, &ShortcutListPage::ShowKeyHolder);
    connect(newKey_, &QLineEdit::textChanged, this, &ShortcutListPage::ShowKeyHolder);
    // When the capture box lets go, the focus returns to the list.
    connect(newKey_, &HotKeyEdit::CaptureLeft, list_, [this] { list_->setFocus(); });
    connect(assign, &QPushButton::clicked, this, &ShortcutListPage::AssignKey);
    connect(clear, &QPushButton::clicked, this, &ShortcutListPage::ClearKey);
    connect(reset, &QPushButton::clicked, this, &ShortcutListPage::ResetKeys);
    ShowWindow();
}

ShortcutEntry* ShortcutListPage::EntryAt(int row) const {
    // Out-of-range rows, including -1 for no selection, give nullptr.
    return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<size_t>(row)].entry
                                                            : nullptr;
}

// The rows of the window chosen in the combo box, the first one selected.
void ShortcutListPage::ShowWindow() {
    auto rows = keys_.FillListView(windows_->currentText().toStdString());
    // With no rows for the chosen text, the list keeps what it showed.
    if (!rows) {
        return;
    }
    rows_ = std::move(*rows);
    // The old items are deleted and the row count set to the new rows, keeping the list rows and
    // rows_ the same length.
    list_->clearContents();
    list_->setRowCount(static_cast<int>(rows_.size()));
    for (int row = 0; row < list_->rowCount(); ++row) {
        const ShortcutRow& r = rows_[static_cast<size_t>(row)];
        list_->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(r.text)));
        auto* key = new QTableWidgetItem(QString::fromStdString(r.keyText));
        key->setTextAlignment(Qt::AlignCenter);
        list_->setItem(row, 1, key);
    }
    SelectRow(0);
}

void ShortcutListPage::SelectRow(int row) {
    // An out-of-range row leaves the selection as it was, but the current key is still refreshed.
    if (row >= 0 && row < list_->rowCount()) {
        list_->selectRow(row);
        list_->setCurrentCell(row, 0);
    }
    ShowCurrentKey();
}

void ShortcutListPage::ShowCurrentKey() {
    // With no selected row, the field keeps its last text.
    if (const ShortcutEntry* entry = EntryAt(SelectedRow(*list_))) {
        currentKey_->setText(QString::fromStdString(entry->DisplayText()));
    }
}

void ShortcutListPage::RefreshKeyColumn() {
    // All rows are rewritten because assigning can take a key from another row of the same window.
    for (int row = 0; row < list_->rowCount(); ++row) {
        list_->item(row, 1)->setText(QString::fromStdString(EntryAt(row)->KeyText()));
    }
}

QString ShortcutListPage::RowText(const ShortcutEntry* entry) const {
    const auto row = std::find_if(rows_.begin(), rows_.end(),
                                  [entry](const ShortcutRow& r) { return r.entry == entry; });
    // The text is empty when the entry is not among the shown rows.
    return row != rows_.end() ? QString::fromStdString(row->text) : QString();
}

// Before "Назначить": whose key the box holds.
void ShortcutListPage::ShowKeyHolder() {
    const ShortcutEntry* entry = EntryAt(SelectedRow(*list_));
    const std::string text = newKey_->KeyText();
    // The note is empty when nothing is selected or HolderOf finds no holder.
    const ShortcutEntry* holder = entry != nullptr ? entry->HolderOf(text) : nullptr;
    keyNote_->setText(holder == nullptr
                          ? QString()
                          : QStringLiteral("%1 уже назначена команде «%2»; «Назначить» снимет её "
                                           "с той команды.")
                                .arg(QString::fromStdString(text), RowText(holder)));
}

// A text of one character is a bare letter or digit, which would take the key from typing;
// a lone function key ("F5") is longer and passes.
void ShortcutListPage::AssignKey() {
    ShortcutEntry* entry = EntryAt(SelectedRow(*list_));
    if (entry == nullptr) {
        return;
    }
    const std::string text = newKey_->KeyText();
    const ShortcutEntry* holder = nullptr;
    // Ctrl+S has six characters and is assigned. A bare S has one, so nothing is assigned and only
    // the box is cleared.
    if (text.size() > 1) {
        // Takes the combination from any other action of the same window, shown at once below.
        holder = entry->HolderOf(text);
        entry->SetText(text);
    }
    // The box is cleared before the note is written, so the textChanged handler's note does not
    // replace the removal message.
    newKey_->clear();
    RefreshKeyColumn();
    ShowCurrentKey();
    if (holder != nullptr) {
        keyNote_->setText(QStringLiteral("%1 снята с команды «%2»: теперь у неё нет клавиш.")
                              .arg(QString::fromStdString(text), RowText(holder)));
    }
}

void ShortcutListPage::ClearKey() {
    const int row = SelectedRow(*list_);
    if (ShortcutEntry* entry = EntryAt(row)) {
        entry->SetText({});
        // Only this row's key cell changes, since clearing takes nothing from other rows.
        list_->item(row, 1)->setText({});
        ShowCurrentKey();
    }
}

void ShortcutListPage::ResetKeys() {
    if (!prompts_.confirmReset(this)) {
        return;
    }
    // The selected row is kept so the same position is selected again after the rebuild;
    // ShowWindow alone would select row 0.
    const int row = SelectedRow(*list_);
    // The rows point at the entries Assign replaces: they are rebuilt at once.
    keys_.Assign(defaults_);
    ShowWindow();
    SelectRow(row);
}

}  // namespace kw
