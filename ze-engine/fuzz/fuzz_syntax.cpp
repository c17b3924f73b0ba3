// The tokenizer and parser on any text up to 2,000 bytes (the readers pass
// at most 400 characters); every tree's node count is taken too.
#include "fuzz_input.h"
#include "symparse/syntax.h"
#include "symparse/tokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > 2000) return 0;
    const std::string text = ze::fuzz_text(data, size);
    if (const auto tokens = ze::tokenize_py_expr(text))
        for (const ze::ExprToken& t : *tokens)
            if (t.kind == ze::ExprTokenKind::Number) (void)ze::number_literal_value(t.text);
    if (const ze::SyntaxTree tree = ze::parse_py_expr(text)) (void)ze::syntax_node_count(*tree);
    return 0;
}
