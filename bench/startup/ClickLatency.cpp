// Click-to-paint latency: the time from a press of the right answer button until the main window
// has painted the next question, over a whole 1000-question quiz. Runs the real windows; under
// Xvfb (QT_QPA_PLATFORM=xcb) the paint includes the flush to the X server, under offscreen it
// ends in the backing store. Prints the median, the 99th percentile and the worst press.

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
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"

namespace {

constexpr int kRecords = 1000;

void WriteQuestionFile() {
    std::string plain;
    for (int r = 0; r < kRecords; ++r) {
        plain += "Question number " + std::to_string(r) + " about a rather long piece of slang " +
                 "that wraps onto a second line of the question box\r\n";
        for (int a = 1; a <= 4; ++a)
            plain += "Answer " + std::to_string(a) + " of " + std::to_string(r) + "\r\n";
        plain += std::to_string(r % 4 + 1) + "\r\n";
    }
    std::ofstream("Data.txt", std::ios::binary) << EncodeBytes(plain);
}

}  // namespace

int main(int, char** argv) {
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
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
            while (Quiz.AskedCount < Quiz.QuestionCount) {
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
    if (ms.size() != kRecords - 1) {
        std::fprintf(stderr, "the quiz did not run to its end (%zu presses)\n", ms.size());
        return 1;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("presses: %zu on a %d-record file\n", ms.size(), kRecords);
    std::printf(
        "click to painted: median %.3f ms, 99th percentile %.3f ms, worst %.3f ms (goal 16 ms)\n",
        ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back());
    return 0;
}
