/*
 * Keeps a record, token by token, of how a question was read and writes it out as JSON. Questions
 * and roles are parallel lists sharing one index, and empty_account starts them at equal length
 * with every role Unread. A traced copy can lose tokens through keep_if while its origins still
 * give the indices that set expects. account_json then turns runs of equal roles into byte ranges.
 */
#include "ask/account.h"

#include <algorithm>

namespace ze {

void TracedTokens::keep_if(const std::vector<bool>& keep) {
    std::vector<QuestionToken> t;
    std::vector<size_t> o, l;
    for (size_t i = 0; i < tokens.size(); ++i) {
        // A position past the end of a shorter keep stays in.
        if (i < keep.size() && !keep[i]) continue;
        t.push_back(std::move(tokens[i]));
        o.push_back(origin[i]);
        // An empty origin_last stays empty, so origins() still falls back to origin.
        if (!origin_last.empty()) l.push_back(origin_last[i]);
    }
    tokens = std::move(t);
    origin = std::move(o);
    origin_last = std::move(l);
}

void Account::set(size_t token, TokenRole role, std::string detail) {
    // An index out of range is ignored; otherwise the new role replaces any earlier one.
    if (token >= roles.size()) return;
    roles[token] = {role, std::move(detail)};
}

// Also true for a question with no tokens.
bool Account::whole() const {
    return std::none_of(roles.begin(), roles.end(), [](const TokenAccount& r) { return r.role == TokenRole::Unread; });
}

TracedTokens traced(const std::vector<QuestionToken>& question) {
    TracedTokens out{question, {}, {}};
    for (size_t i = 0; i < question.size(); ++i) out.origin.push_back(i);
    return out;
}

Account empty_account(const std::vector<QuestionToken>& question) {
    return {question, std::vector<TokenAccount>(question.size())};
}

namespace {

std::string_view role_name(TokenRole role) {
    switch (role) {
        case TokenRole::Unread: return "unread";
        case TokenRole::Text: return "text";
        case TokenRole::Slot: return "slot";
        case TokenRole::TakenOut: return "taken_out";
        case TokenRole::Definition: return "definition";
    }
    return "unread";
}

}  // namespace

json::Value account_json(const Account& account) {
    std::string text;
    std::vector<std::pair<size_t, size_t>> spans;
    for (size_t i = 0; i < account.question.size(); ++i) {
        const QuestionToken& t = account.question[i];
        // The first token's gap is left out, so its span starts at 0.
        if (i > 0) text += t.gap;
        const size_t from = text.size();
        text += t.written.empty() ? t.text : t.written;
        spans.emplace_back(from, text.size());
    }
    json::Value parts = json::Value::array();
    for (size_t i = 0; i < account.roles.size();) {
        size_t j = i + 1;
        // Detail must match too, so neighbouring slots of different inputs stay apart. Text tokens
        // "How" and "many" with spans 0-3 and 4-8 give one part, 0 to 8.
        while (j < account.roles.size() && account.roles[j].role == account.roles[i].role &&
               account.roles[j].detail == account.roles[i].detail)
            ++j;
        json::Value part = json::Value::object();
        part.set("from", json::Value::from_uint(spans[i].first));
        part.set("to", json::Value::from_uint(spans[j - 1].second));
        part.set("role", json::Value::string(std::string(role_name(account.roles[i].role))));
        if (account.roles[i].role == TokenRole::Slot)
            part.set("input", json::Value::string(account.roles[i].detail));
        else if (!account.roles[i].detail.empty())
            part.set("shape", json::Value::string(account.roles[i].detail));
        parts.push_back(std::move(part));
        i = j;
    }
    json::Value out = json::Value::object();
    out.set("text", json::Value::string(std::move(text)));
    out.set("parts", std::move(parts));
    return out;
}

}  // namespace ze
