#include "app/gameslist/GamesListWindow.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "app/gameslist/GamesListModel.h"
#include "app/gameslist/GamesListRowPainter.h"
#include "app/gameslist/IdSearchWindow.h"
#include "app/widgets/StyleIcon.h"
#include "app/widgets/TextValidators.h"
#include "base/Cp1251.h"
#include "base/Error.h"
#include "catalogue/CatalogueLines.h"
#include "catalogue/CatalogueSite.h"
#include "settings/IniFile.h"
#include "settings/SettingsKeys.h"

namespace kw {
using namespace settings;
namespace {

std::filesystem::path PathOf(const QString& fileName) {
    return QFile::encodeName(fileName).toStdString();
}

QString NameOf(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

// A small catalogue is read at once, and a gallery named at the start waits for it: the first
// looks come soon, later ones less and less often.
constexpr int kFirstPollMs = 5;
constexpr int kPollMs = 200;
// How often a load error looks whether the main window is on the screen yet.
constexpr int kWindowWaitMs = 50;

}  // namespace

GamesListWindow::GamesListWindow(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FormListGames"));
    resize(425, 415);
    setMinimumSize(320, 240);
    BuildControls();
    BuildPopupMenu();
    loadPoll_ = new QTimer(this);
    connect(loadPoll_, &QTimer::timeout, this, &GamesListWindow::PollLoad);
    SetSiteAddress(kDefaultCatalogueBaseUrl);
    ApplyFilter();
    UpdateCommands();
}

void GamesListWindow::BuildControls() {
    filter_ = new QLineEdit(this);
    filter_->setObjectName(QStringLiteral("EditFilter"));
    filter_->setValidator(new Cp1251Validator(filter_));
    refresh_ = filter_->addAction(StyleIcon(QStyle::SP_BrowserReload, *style()),
                                  QLineEdit::TrailingPosition);
    // The popup menu holds the same action, named there for what it does.
    refresh_->setText(QStringLiteral("Поиск ID на сайте"));
    connect(refresh_, &QAction::triggered, this, &GamesListWindow::SearchIds);
    connect(filter_, &QLineEdit::textChanged, this, &GamesListWindow::ApplyFilter);
    filter_->installEventFilter(this);

    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("ListBoxGames"));
    model_ = new GamesListModel(catalogue_, list_);
    list_->setModel(model_);
    list_->setItemDelegate(new GamesListRowPainter(list_));
    // One row height for all: the view lays out a list of any length without measuring it.
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(13);
    list_->setFont(font);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QListView::doubleClicked, this, &GamesListWindow::AcceptSelection);

    emptyHint_ = new QLabel(
        QStringLiteral("Список игр пуст. Откройте файл со списком: правая кнопка мыши на "
                       "списке → «Открыть файл со списком игр». Или найдите игры на сайте "
                       "каталога кнопкой «Обновить» справа в строке поиска; адрес сайта "
                       "задаётся в главном окне: «Настройка» → «Параметры»."),
        this);
    emptyHint_->setObjectName(QStringLiteral("LabelEmptyHint"));
    emptyHint_->setWordWrap(true);
    emptyHint_->setMargin(6);
    emptyHint_->hide();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(filter_);
    column->addWidget(list_, 1);
    column->addWidget(emptyHint_);
}

void GamesListWindow::BuildPopupMenu() {
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PopupMenuGames"));
    copyName_ = popup_->addAction(QStringLiteral("Копировать название"), this,
                                  &GamesListWindow::CopyGameName);
    popup_->addSeparator();
    popup_->addAction(refresh_);
    popup_->addSeparator();
    openFile_ = popup_->addAction(QStringLiteral("Открыть файл со списком игр"), this,
                                  &GamesListWindow::OpenCatalogueFile);
    saveAs_ = popup_->addAction(QStringLiteral("Сохранить список игр как..."), this,
                                &GamesListWindow::SaveCatalogueAs);
    connect(popup_, &QMenu::aboutToShow, this, &GamesListWindow::UpdateCommands);
    // The view selects the row under a right click itself, before the menu opens.
    connect(list_, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { popup_->popup(list_->viewport()->mapToGlobal(at)); });
}

void GamesListWindow::LoadSettings(const IniDocument& ini) {
    catalogue_.SetListFileName(Read(ini, Properties::IDFileName));
    SetSiteAddress(Read(ini, Catalogue::BaseUrl));
}

void GamesListWindow::SetSiteAddress(std::string address) {
    siteAddress_ = std::move(address);
    refresh_->setToolTip(QStringLiteral("Обновить: найти новые игры на сайте %1")
                             .arg(QString::fromStdString(siteAddress_)));
}

void GamesListWindow::SaveSettings(IniDocument& ini) const {
    Write(ini, Properties::IDFileName, catalogue_.ListFileName().string());
    Write(ini, Catalogue::BaseUrl, siteAddress_);
}

void GamesListWindow::StartLoad() {
    if (catalogue_.StartLoad()) {
        ApplyFilter();
        UpdateCommands();
        loadPoll_->start(kFirstPollMs);
    }
}

void GamesListWindow::PollLoad() {
    if (!catalogue_.PollLoad()) {
        loadPoll_->setInterval(std::min(kPollMs, loadPoll_->interval() * 2));
        // The caption counts the lines read so far, so that a long load shows it is moving.
        setWindowTitle(QString::fromStdString(catalogue_.ApplyFilter({}).Caption()));
        return;
    }
    loadPoll_->stop();
    ApplyFilter();
    UpdateCommands();
    emit CatalogueChanged();
    if (!catalogue_.LoadError().empty()) {
        ShowLoadError();
    }
}

// At start the list is hidden: the box belongs to the main window, over which it is centred and
// kept above the tool windows. A load that ends before that window is on the screen waits for
// it, since only then does the window manager's frame tell where its middle is.
void GamesListWindow::ShowLoadError() {
    QWidget* const over = isVisible() || parentWidget() == nullptr ? this : parentWidget();
    if (over->isVisible() && over->windowHandle() != nullptr &&
        !over->windowHandle()->isExposed()) {
        QTimer::singleShot(kWindowWaitMs, this, &GamesListWindow::ShowLoadError);
        return;
    }
    prompts_.showError(over, QStringLiteral("Список игр не загружен.\n%1")
                                 .arg(QString::fromStdString(catalogue_.LoadError())));
}

// Nothing can change the catalogue while a load runs, so those commands wait for its end.
void GamesListWindow::UpdateCommands() {
    const bool idle = !catalogue_.Loading();
    emptyHint_->setVisible(idle && catalogue_.Lines().empty());
    refresh_->setEnabled(idle);
    openFile_->setEnabled(idle);
    saveAs_->setEnabled(idle && !catalogue_.Lines().empty());
    copyName_->setEnabled(SelectedRow() >= 0);
}

void GamesListWindow::ApplyFilter() {
    const std::string text = cp1251::FromUtf8(filter_->text().toStdString());
    FilterResult rows = catalogue_.ApplyFilter(text);
    setWindowTitle(QString::fromStdString(rows.Caption()));
    model_->ShowRows(std::move(rows));
    const QModelIndex first = model_->index(0);
    list_->setCurrentIndex(first);
    list_->scrollToTop();
}

int GamesListWindow::SelectedRow() const {
    const QModelIndexList selected = list_->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.constFirst().row();
}

std::optional<std::string> GamesListWindow::PickId(QWidget* over) {
    // Asked from another dialog, the list belongs to that dialog while it is open: the window
    // manager then puts it above that dialog and hands the focus back to it afterwards.
    QWidget* const owner = parentWidget();
    QWidget* const lender = over != nullptr ? over->window() : owner;
    if (lender != owner) {
        setParent(lender, windowFlags());
    }
    const int answer = exec();
    if (lender != owner) {
        setParent(owner, windowFlags());
        lender->activateWindow();
    }
    if (answer != QDialog::Accepted) {
        return std::nullopt;
    }
    const int row = SelectedRow();
    if (row < 0) {
        return std::nullopt;
    }
    return std::string(IdTextOf(model_->LineOf(row)));
}

void GamesListWindow::AcceptSelection() {
    if (SelectedRow() >= 0) {
        accept();
    }
}

void GamesListWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    catalogue_.ForgetMissingListFile();
    filter_->setFocus();
    filter_->selectAll();
}

// Lines that belong to no file are offered for saving whenever the window closes.
void GamesListWindow::done(int result) {
    if (catalogue_.NeedsSaveOnClose() && !catalogue_.Loading()) {
        SaveCatalogueAs();
    }
    QDialog::done(result);
}

void GamesListWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            AcceptSelection();
            return;
        case Qt::Key_Escape:
            reject();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

bool GamesListWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == filter_ && event->type() == QEvent::KeyPress &&
        ForwardKeyToList(static_cast<const QKeyEvent&>(*event))) {
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The keys that move through the list move its selection while the focus stays in the
// filter box; Home and End stay the box's own unless Ctrl is held.
bool GamesListWindow::ForwardKeyToList(const QKeyEvent& key) {
    switch (key.key()) {
        case Qt::Key_Down:
        case Qt::Key_Up:
        case Qt::Key_PageDown:
        case Qt::Key_PageUp:
            break;
        case Qt::Key_Home:
        case Qt::Key_End:
            if (!key.modifiers().testFlag(Qt::ControlModifier)) {
                return false;
            }
            break;
        default:
            return false;
    }
    // Without modifiers, so that the list moves and selects as for a plain key.
    QKeyEvent forwarded(QEvent::KeyPress, key.key(), Qt::NoModifier);
    QApplication::sendEvent(list_, &forwarded);
    return true;
}

void GamesListWindow::CopyGameName() {
    const int row = SelectedRow();
    if (row >= 0) {
        const std::string title(TitleOf(model_->LineOf(row)));
        QApplication::clipboard()->setText(QString::fromStdString(cp1251::ToUtf8(title)));
    }
}

void GamesListWindow::OpenCatalogueFile() {
    if (catalogue_.Loading()) {
        return;
    }
    const QString chosen =
        prompts_.choose(this, CatalogueFileChoice::Open, NameOf(catalogue_.ListFileName()));
    if (!chosen.isEmpty() && catalogue_.OpenFile(PathOf(chosen))) {
        ApplyFilter();
        UpdateCommands();
        loadPoll_->start(kFirstPollMs);
    }
}

void GamesListWindow::SaveCatalogueAs() {
    const QString chosen =
        prompts_.choose(this, CatalogueFileChoice::SaveAs, NameOf(catalogue_.ListFileName()));
    if (chosen.isEmpty()) {
        return;
    }
    try {
        catalogue_.SaveAs(PathOf(chosen));
    } catch (const Error& e) {
        prompts_.showError(this, QString::fromUtf8(e.what()));
    }
}

void GamesListWindow::SearchIds() {
    if (catalogue_.Loading()) {
        return;
    }
    const Qt::KeyboardModifiers keys = prompts_.heldKeys();
    IdSearchWindow search(this,
                          IdSearchOptions::ForKeys(siteAddress_, keys.testFlag(Qt::ControlModifier),
                                                   keys.testFlag(Qt::ShiftModifier)),
                          catalogue_.CandidateIds());
    search.exec();
    if (search.Found().empty()) {
        return;
    }
    try {
        catalogue_.MergeFound(search.Found());
    } catch (const Error& e) {
        // The lines are merged all the same; only the file missed them.
        prompts_.showError(this, QString::fromUtf8(e.what()));
    }
    ApplyFilter();
    UpdateCommands();
    emit CatalogueChanged();
}

}  // namespace kw
