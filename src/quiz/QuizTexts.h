#pragma once
// The program's texts that its windows show and that the authors' tool shows too when it plays a
// file in the terminal: one copy, so that the two cannot drift apart. UTF-8, exactly as the
// windows show them.

#include "quiz/RecordShape.h"

// The main window's labels over the question box and over the answer buttons.
inline constexpr char kQuestionLabelText[] = "ВОПРОС, НА КОТОРЫЙ ВЫ ДОЛЖНЫ ОТВЕТИТЬ:";
inline constexpr char kAnswerLabelText[] = "ВЫБЕРЕТЕ ВАШ ВАРИАНТ ОТВЕТА:";

// The captions of answer buttons 1 to 4 until the first question is in place.
inline constexpr const char* kInitialAnswerCaptions[kAnswers] = {"А.", "Б.", "В.", "Г."};

// The message shown when an answer is wrong.
inline constexpr char kFailureMessage[] = "К сожалению, Вы не смогли пройти тест.";

// The congratulations dialog's text, line by line. Lines 1 to 6 end in one blank and the last
// begins with 29: both are part of the text.
inline constexpr const char* kCongratulationLines[] = {
    "Поздравляю Вас! Вы прошли этот нелегкий тест! Вас ",
    "можно по праву называть знатоком компьютерного ",
    "сленга. Вам не страшно никакое чат-общение даже с ",
    "самым \"сленговым\" человеком. Вы с легкостью сможете ",
    "отвечать ему и при этом задавать свои, отнють не всем ",
    "понятные, даже самым лучшим сленговикам, фразы! Вам ",
    "не страшно хождение по Рунету, Вы знаете ВСЕ!!!",
    "                             !!! Еще раз поздравляю вас !!!",
};
