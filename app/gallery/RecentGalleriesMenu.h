#pragma once

#include <functional>

#include "app/widgets/KeyTextMenu.h"

namespace kw {

class RecentFiles;

// Файл → Последние галереи: one command per recent gallery, the newest first. Disabled while
// the list is empty, so that it never opens onto nothing.
class RecentGalleriesMenu : public KeyTextMenu {
    Q_OBJECT
public:
    using OpenFile = std::function<void(const QString& fileName)>;

    RecentGalleriesMenu(QWidget* parent, OpenFile open);

    void Rebuild(const RecentFiles& recent);

private:
    OpenFile open_;
};

}  // namespace kw
