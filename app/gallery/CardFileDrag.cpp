/*
 * Gives each drag of cards out of the gallery its own numbered subfolder inside one temporary
 * folder, and wraps the written files as URL drag data. NewFolder makes the temporary root on
 * first use, and makes it again whenever it is not valid. Subfolders are named 1, 2, 3 in the
 * order of the drags.
 */
#include "app/gallery/CardFileDrag.h"

#include <cerrno>
#include <system_error>

#include <QDir>
#include <QList>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include "base/FileError.h"

namespace kw {

CardFileDrag::CardFileDrag() = default;

CardFileDrag::~CardFileDrag() = default;

std::filesystem::path CardFileDrag::NewFolder() {
    if (root_ == nullptr || !root_->isValid()) {
        // Cleared so that the error number passed on comes from this creation and not from an
        // earlier call.
        errno = 0;
        root_ = std::make_unique<QTemporaryDir>(QDir::temp().filePath("kardwerk-drag-XXXXXX"));
        if (!root_->isValid()) {
            throw FileError("Не удалось создать временную папку в", QDir::tempPath().toStdString(),
                            errno);
        }
    }
    const std::filesystem::path folder =
        std::filesystem::path(root_->path().toStdString()) / std::to_string(++drags_);
    std::error_code error;
    // create_directory returns false without an error when the folder already exists, and that
    // case is reported as EEXIST. drags_ has already advanced, so the next call tries the next
    // number.
    if (!std::filesystem::create_directory(folder, error)) {
        throw FileError("Не удалось создать временную папку", folder,
                        error ? error.value() : EEXIST);
    }
    return folder;
}

std::unique_ptr<QMimeData> CardFileDrag::MimeData(const std::vector<std::filesystem::path>& files) {
    QList<QUrl> urls;
    for (const std::filesystem::path& file : files) {
        urls.append(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    }
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
}

}  // namespace kw
