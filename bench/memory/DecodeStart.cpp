// Decodes Data.txt in the current directory and starts the quiz, as the program does up to its
// first question, then prints one line: seconds taken, peak RSS in KiB before and after, and the
// record count. The figures are the process's own (getrusage), so nothing else is counted.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string_view>

#include "quiz/QuestionFile.h"
#include "quiz/QuestionLines.h"
#include "quiz/QuizState.h"
#include "runtime/Exception.h"

namespace {

class NullView : public QuestionView {
public:
    void ClearQuestion() override {}
    void ShowQuestion(std::string_view) override {}
    void SetAnswerCaption(int, std::string_view) override {}
};

long PeakKiB() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main() {
    const long baseline = PeakKiB();
    const auto start = std::chrono::steady_clock::now();
    QuestionLines lines;
    NullView view;
    QuizState quiz;
    quiz.Attach(lines, view);
    quiz.SeedGenerator();
    try {
        DecodeQuestionFile(lines);
        quiz.StartQuiz();
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
    std::printf("seconds %.3f baseline_kib %ld peak_kib %ld records %d\n", taken.count(), baseline,
                PeakKiB(), quiz.QuestionCount);
    return 0;
}
