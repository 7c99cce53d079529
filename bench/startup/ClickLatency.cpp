// Click-to-paint latency: the time from a press of the right answer button until the main window
// has painted the next question. Runs the real windows; under Xvfb (QT_QPA_PLATFORM=xcb) the paint
// includes the flush to the X server, under offscreen it ends in the backing store.
//   click_latency                 a whole 1000-question quiz: the median, the 99th percentile and
//                                 the worst press (goal: one frame, 16 ms)
//   click_latency --repeated-text a 64 MiB file whose records all share one question text but the
//                                 last: the one press that finds the last (goal: two frames, 33 ms)

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "quiz/QuestionFile.h"
#include "quiz/QuestionLines.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"

namespace {

constexpr int kRecords = 1000;

void WriteStored(const std::string& plain) {
    std::ofstream("Data.txt", std::ios::binary) << EncodeBytes(plain);
}

// Records of 8 bytes up to the line store's capacity, all with the question "Q" but the last.
void WriteRepeatedTextFile() {
    const std::string repeated = "Q\n\n\n\n\n1\n", last = "R\n\n\n\n\n1\n";
    std::string plain;
    plain.reserve(QuestionLines::kCapacity);
    while (plain.size() + repeated.size() + last.size() <= QuestionLines::kCapacity)
        plain += repeated;
    WriteStored(plain + last);
}

void WriteQuestionFile() {
    std::string plain;
    for (int r = 0; r < kRecords; ++r) {
        plain += "Question number " + std::to_string(r) + " about a rather long piece of slang " +
                 "that wraps onto a second line of the question box\r\n";
        for (int a = 1; a <= 4; ++a)
            plain += "Answer " + std::to_string(a) + " of " + std::to_string(r) + "\r\n";
        plain += std::to_string(r % 4 + 1) + "\r\n";
    }
    WriteStored(plain);
}

const char* Verdict(double ms, double goal) {
    return ms <= goal ? "met" : "NOT MET";
}

}  // namespace

int main(int argc, char** argv) {
    const bool repeatedText = argc == 2 && std::string(argv[1]) == "--repeated-text";
    if (argc > 2 || (argc == 2 && !repeatedText)) {
        std::fprintf(stderr, "usage: %s [--repeated-text]\n", argv[0]);
        return 2;
    }
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    if (repeatedText)
        WriteRepeatedTextFile();
    else
        WriteQuestionFile();

    std::vector<double> ms;
    {
        TApplication application(argv[0]);
        Application->CreateForm(Form1);
        Application->CreateForm(Form2);
        Application->CreateForm(Form3);
        Application->CreateForm(AboutBox);

        QTimer::singleShot(0, [] { Form2->Button1->click(); });
        QTimer::singleShot(200, [&] {
            TButton* buttons[] = {Form1->Button1, Form1->Button2, Form1->Button3, Form1->Button4};
            Form1->repaint();
            // On the repeated-text file only the first press finds a question left to ask.
            int presses = repeatedText ? 1 : Quiz.QuestionCount - 1;
            if (repeatedText && Quiz.CurrentLine / kLinesPerRecord == Quiz.QuestionCount - 1) {
                std::fprintf(stderr, "the distinct record came first; run again\n");
                presses = 0;
            }
            while (static_cast<int>(ms.size()) < presses) {
                QElapsedTimer clock;
                clock.start();
                buttons[Quiz.CorrectAnswer - 1]->click();
                Form1->repaint();
                QApplication::sync();
                ms.push_back(clock.nsecsElapsed() / 1e6);
            }
            Form1->Close();
        });
        Application->Run();
    }
    if (repeatedText) {
        if (ms.size() != 1) return 1;
        std::printf(
            "repeated-text 64 MiB file: click to painted %.3f ms (goal at most 33 ms: %s)\n", ms[0],
            Verdict(ms[0], 33));
        return 0;
    }
    if (ms.size() != kRecords - 1) {
        std::fprintf(stderr, "the quiz did not run to its end (%zu presses)\n", ms.size());
        return 1;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("presses: %zu on a %d-record file\n", ms.size(), kRecords);
    std::printf(
        "click to painted: median %.3f ms, 99th percentile %.3f ms, worst %.3f ms (goal: 99th "
        "percentile at most 16 ms: %s)\n",
        ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back(),
        Verdict(ms[ms.size() * 99 / 100], 16));
    return 0;
}
