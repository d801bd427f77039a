/*
 * Replaces the program's message presenter with Present for the object's lifetime and restores the
 * previous one on destruction, so nested instances must end in reverse order. Scripted answers are
 * used first in, first out, then the AnswerAllWith default. A question with neither fails the test
 * and is declined.
 */
#include "tests/support/CScriptedMessages.h"

#include <gtest/gtest.h>

#include "tests/support/WaitFor.h"

CScriptedMessages::CScriptedMessages()
{
    m_previous = zv::CMessageService::SetPresenter([this](const zv::MessageRequest &r) { return Present(r); });
}

CScriptedMessages::~CScriptedMessages()
{
    zv::CMessageService::SetPresenter(m_previous);
}

void CScriptedMessages::Answer(int result, bool turnOffTicked)
{
    m_answers.push_back({result, turnOffTicked});
}

void CScriptedMessages::AnswerAllWith(int result)
{
    m_defaultResult = result;
}

bool CScriptedMessages::AskedId(int stringId) const
{
    for (const auto &r : m_asked)
        if (r.stringId == stringId)
            return true;
    return false;
}

// The default from AnswerAllWith is kept.
void CScriptedMessages::Clear()
{
    m_answers.clear();
    m_asked.clear();
}

zv::MessageAnswer CScriptedMessages::Present(const zv::MessageRequest &request)
{
    m_asked.push_back(request);
    if (!m_answers.empty()) {
        const zv::MessageAnswer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    // 0 means no default, so 0 itself cannot be given as the answer to every question.
    if (m_defaultResult != 0)
        return {m_defaultResult, false};
    ADD_FAILURE() << "unexpected message " << request.stringId << ": " << request.text.toStdString();
    // The question was declined: whatever the test waits for now may never come.
    m_Problems.Tell(QStringLiteral("unexpected message %1: ").arg(request.stringId) + request.text);
    // Declines with the set's second button when it has one, otherwise with its first.
    const zv::ButtonSetResults results = zv::ResultsOfButtonSet(request.buttonSet);
    return {results.second != 0 ? results.second : results.first, false};
}
