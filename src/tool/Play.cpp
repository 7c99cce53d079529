#include "tool/Play.h"

#include <unistd.h>

#include <array>
#include <iostream>
#include <memory>
#include <vector>

#include "quiz/QuestionFile.h"
#include "quiz/QuestionLines.h"
#include "quiz/QuizState.h"
#include "quiz/QuizTexts.h"
#include "runtime/Cp1251.h"
#include "runtime/Exception.h"
#include "runtime/Random.h"
#include "runtime/TextRules.h"
#include "tool/FileKind.h"
#include "tool/Files.h"
#include "tool/Keyboard.h"
#include "tool/TerminalText.h"
#include "tool/Text.h"
#include "tool/ToolError.h"

namespace {

// Where the quiz is shown and the answers come from.
class Player : public QuestionView {
public:
    // 1 to 4, or 0 when the input ends first.
    virtual int NextAnswer() = 0;
    virtual void ShowError(const std::string& message) = 0;
    virtual void ShowOutcome(AnswerOutcome outcome) = 0;
};

// One line per event on standard output, for machines: the file's text as it is, unless a
// terminal shows it.
class ScriptPlayer : public Player {
public:
    void ClearQuestion() override { std::cout << "clear\n"; }
    void ShowQuestion(std::string_view text) override {
        std::cout << "question " << Shown(Cp1251ToUtf8(text)) << '\n';
    }
    void SetAnswerCaption(int K, std::string_view text) override {
        std::cout << "caption " << K << ' ' << Shown(Cp1251ToUtf8(text)) << '\n';
    }
    void ShowError(const std::string& message) override {
        std::cout << "error " << Shown(message) << '\n';
    }
    void ShowOutcome(AnswerOutcome outcome) override {
        std::cout << (outcome == AnswerOutcome::Next     ? "Next"
                      : outcome == AnswerOutcome::Passed ? "Passed"
                                                         : "Failed")
                  << '\n';
    }
    int NextAnswer() override {
        std::cout.flush();
        std::string line;
        if (!std::getline(std::cin, line)) return 0;
        ++lineNumber_;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() == 1 && line[0] >= '1' && line[0] < '1' + kAnswers) return line[0] - '0';
        throw ToolError(
            Format("play: input line {1} is '{2}', not an answer 1 to 4", lineNumber_, line));
    }

private:
    std::string Shown(const std::string& text) const {
        return terminal_ ? EscapedKeepingLayout(text) : text;
    }

    int lineNumber_ = 0;
    const bool terminal_ = ::isatty(STDOUT_FILENO) == 1;
};

// The main window, drawn as text: the question box, then the four buttons.
class ScreenPlayer : public Player {
public:
    ScreenPlayer() {
        if (::isatty(STDIN_FILENO)) keyboard_ = std::make_unique<RawKeyboard>();
        for (std::size_t k = 0; k < captions_.size(); ++k) captions_[k] = kInitialAnswerCaptions[k];
    }

    void ClearQuestion() override { question_.clear(); }
    // No byte of the file reaches the screen as a control: shown escaped.
    void ShowQuestion(std::string_view text) override {
        question_.push_back(EscapedKeepingLayout(Cp1251ToUtf8(text)));
    }
    void SetAnswerCaption(int K, std::string_view text) override {
        // A single '&' underlines the next character, which a terminal line cannot show.
        captions_[static_cast<std::size_t>(K - 1)] =
            EscapedKeepingLayout(ShownCaption(Cp1251ToUtf8(text)));
    }
    // As the error box shows it, with its full stop. The message quotes the file's text in
    // Windows-1251 (an answer number that does not convert).
    void ShowError(const std::string& message) override {
        std::cerr << Format("Error: {1}", Escaped(Cp1251ToUtf8(WithFullStop(message)))) << '\n';
    }
    void ShowOutcome(AnswerOutcome outcome) override {
        if (outcome == AnswerOutcome::Failed) std::cout << '\n' << kFailureMessage << '\n';
        if (outcome == AnswerOutcome::Passed) {
            std::cout << '\n';
            for (const char* line : kCongratulationLines) std::cout << line << '\n';
        }
    }
    int NextAnswer() override {
        Draw();
        const int answer = keyboard_ ? keyboard_->ReadAnswer() : ReadAnswerLine();
        // The prompt line stays open until then.
        std::cout << '\n';
        return answer;
    }

private:
    // Any line but q or a digit 1 to 4, blanks around it allowed, is passed over.
    static int ReadAnswerLine() {
        for (std::string line; std::getline(std::cin, line);) {
            const auto first = line.find_first_not_of(" \t\r");
            const auto last = line.find_last_not_of(" \t\r");
            const std::string word =
                first == std::string::npos ? "" : line.substr(first, last - first + 1);
            if (word == "q" || word == "Q") return 0;
            if (word.size() == 1 && word[0] >= '1' && word[0] < '1' + kAnswers)
                return word[0] - '0';
        }
        return 0;
    }

    void Draw() {
        std::cout << '\n' << kQuestionLabelText << '\n';
        for (const std::string& line : question_) std::cout << "  " << line << '\n';
        std::cout << kAnswerLabelText << '\n';
        for (std::size_t k = 0; k < captions_.size(); ++k) {
            std::cout << "  " << k + 1 << "  " << captions_[k] << '\n';
        }
        // TRANSLATORS: the keys stay 1 to 4 and q, whatever the language.
        std::cout << Tr("Answer 1-4 (q quits): ") << std::flush;
    }

    std::unique_ptr<RawKeyboard> keyboard_;
    std::vector<std::string> question_;
    std::array<std::string, kAnswers> captions_;
};

bool Load(const PlayOptions& options, QuestionLines& lines, Player& player) {
    // Read before the quiz begins, so that a missing FILE is a usage error, not a played one.
    std::string stored;
    if (options.file) {
        stored = ReadStoredFile(*options.file).bytes;
        if (!LooksScrambled(stored) && LooksLikeSource(*options.file, stored)) {
            throw ToolError(
                Format("play: '{1}' is a question source, not a question file made "
                       "by pack: 'slangquiz-file pack {1}' makes Data.txt from it, "
                       "and 'slangquiz-file play' then plays that",
                       Escaped(*options.file)));
        }
    }
    try {
        if (options.file) {
            lines.AdoptText(DecodeInPlace(std::move(stored)));
        } else {
            DecodeQuestionFile(lines);
        }
        return true;
    } catch (const Exception& e) {
        player.ShowError(e.Message());
        return false;
    }
}

}  // namespace

int PlayQuiz(const PlayOptions& options) {
    std::unique_ptr<Player> player;
    if (options.script) {
        player = std::make_unique<ScriptPlayer>();
    } else {
        player = std::make_unique<ScreenPlayer>();
    }
    QuestionLines lines;
    QuizState quiz;
    quiz.Attach(lines, *player);

    // The program's order: seed, (the Info dialog), load, start.
    if (options.seed) {
        RandSeed(*options.seed);
    } else {
        quiz.SeedGenerator();
    }
    if (Load(options, lines, *player)) {
        try {
            quiz.StartQuiz();
        } catch (const Exception& e) {
            player->ShowError(e.Message());
        }
    }
    for (;;) {
        const int answer = player->NextAnswer();
        if (answer == 0) return 3;
        AnswerOutcome outcome;
        try {
            outcome = quiz.AnswerQuestion(answer);
        } catch (const Exception& e) {
            // The program shows the error and goes on with the new question on screen.
            player->ShowError(e.Message());
            continue;
        }
        player->ShowOutcome(outcome);
        if (outcome == AnswerOutcome::Passed) return 0;
        if (outcome == AnswerOutcome::Failed) return 1;
    }
}
