/*
 * Serves both sides of a second start. The running copy answers it with AnswerLaterStart, and the
 * later copy turns the outcome it received into a message on stderr and an exit status.
 */
#include "configurator/gui/RunningCopy.h"

#include <QApplication>
#include <QWidget>
#include <cstdio>

namespace kivrel::configurator::gui {

using Answer = platform::qt::SingleInstance::Answer;
using Start = platform::qt::SingleInstance::Start;

Answer AnswerLaterStart(QWidget& window, const std::function<bool(const std::filesystem::path&)>& open,
                        const std::filesystem::path& file) {
    // The window comes forward first, even when no file is given or the file cannot be opened now.
    platform::qt::SingleInstance::BringToFront(window);
    if (file.empty()) return Answer::Done;
    // A question or file box of the window is waiting: the user could not press "打开参数文件"
    // now either, and the box's answer must not act on a set that changed under it.
    if (QApplication::activeModalWidget() != &window) return Answer::Busy;
    // The result of open picks the answer: true gives Done, false gives FileNotOpened.
    return open(file) ? Answer::Done : Answer::FileNotOpened;
}

int ReportHandOver(Start start, const QString& programName, const std::filesystem::path& file) {
    const QByteArray name = programName.toUtf8();
    const char* program = name.constData();
    // c_str gives the path's native bytes, so a name that is not UTF-8 is printed as it was given.
    const char* path = file.c_str();
    switch (start) {
        case Start::First:
            break;
        // Done exits with 0, whether or not a file was handed over.
        case Start::Done:
            if (file.empty()) {
                std::fprintf(stderr, "%s already runs; its window was brought forward.\n", program);
            } else {
                std::fprintf(stderr, "%s already runs; %s was opened in its window.\n", program, path);
            }
            return 0;
        // A file that was not opened, or one refused because a box was waiting, exits with 1.
        case Start::FileNotOpened:
            std::fprintf(stderr, "%s already runs; its window could not open %s.\n", program, path);
            return 1;
        case Start::Busy:
            std::fprintf(stderr,
                         "%s already runs and waits for an answer in its window; %s was not opened.\n",
                         program, path);
            return 1;
        // With no file, a running copy that did not answer still gives 0, since only bringing it
        // forward was asked; with a file it gives 1.
        case Start::NoAnswer:
            if (file.empty()) {
                std::fprintf(stderr, "%s already runs; it did not answer.\n", program);
                return 0;
            }
            std::fprintf(stderr, "%s already runs; it did not answer, and %s was not opened.\n", program,
                         path);
            return 1;
    }
    // First, where no hand-over happened, and any value outside the listed cases end here with 0.
    return 0;
}

}  // namespace kivrel::configurator::gui
