#pragma once
// Answers the program's questions from a script, so that no test ever blocks in a modal
// loop. Every question asked is recorded; a question with no answer scripted fails the
// test, is declined and ends the test's waits at once (tests/support/WaitFor.h) for as long
// as the script lives.
#include <deque>
#include <vector>

#include "platform/CMessageService.h"
#include "tests/support/WaitFor.h"

class CScriptedMessages {
public:
    CScriptedMessages();
    ~CScriptedMessages();

    // The next question gets this button id (and the turn-off box ticked or not).
    void Answer(int result, bool turnOffTicked = false);
    // Questions with no scripted answer get this one instead of failing the test.
    void AnswerAllWith(int result);

    const std::vector<zv::MessageRequest> &Asked() const { return m_asked; }
    bool AskedId(int stringId) const;
    int Pending() const { return static_cast<int>(m_answers.size()); }
    void Clear();

private:
    zv::MessageAnswer Present(const zv::MessageRequest &request);

    std::deque<zv::MessageAnswer> m_answers;
    std::vector<zv::MessageRequest> m_asked;
    int m_defaultResult = 0;
    zv::CMessageService::Presenter m_previous;
    CWaitProblems m_Problems; // the questions nobody scripted
};
