#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QStringList>
#include <QTest>

#include "app/gameslist/GamesListPrompts.h"
#include "base/Cp1251.h"
#include "catalogue/CatalogueFile.h"

namespace kw::test {

// Writes a catalogue file from UTF-8 lines, as the program stores it (Windows-1251, CR LF).
inline std::filesystem::path WriteCatalogue(const std::filesystem::path& path,
                                            const std::vector<std::string>& utf8Lines) {
    std::vector<std::string> lines;
    for (const std::string& line : utf8Lines) {
        lines.push_back(cp1251::FromUtf8(line));
    }
    WriteCatalogueFile(path, lines);
    return path;
}

inline std::vector<std::string> ReadCatalogueUtf8(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    for (const std::string& line : ReadCatalogueFile(path)) {
        lines.push_back(cp1251::ToUtf8(line));
    }
    return lines;
}

// The games list's dialogs answered by the test: each file dialog takes the next answer (an
// empty one cancels), errors are kept, and the held keys are what the test says.
struct ScriptedCataloguePrompts {
    QStringList answers;
    QStringList asked;  // "open" or "save", in order
    QStringList errors;
    Qt::KeyboardModifiers keys = Qt::ControlModifier;  // the fast search: 200 ms a page

    GamesListPrompts Prompts() {
        return {[this](QWidget*, CatalogueFileChoice choice, const QString&) {
                    asked << (choice == CatalogueFileChoice::Open ? "open" : "save");
                    return answers.isEmpty() ? QString() : answers.takeFirst();
                },
                [this](QWidget*, const QString& text) { errors << text; }, [this] { return keys; }};
    }
};

// Waits until the condition holds, processing events; false on timeout.
template <typename Condition>
bool WaitUntil(Condition condition, int timeoutMs = 10000) {
    for (int waited = 0; !condition(); waited += 10) {
        if (waited >= timeoutMs) {
            return false;
        }
        QTest::qWait(10);
    }
    return true;
}

}  // namespace kw::test
