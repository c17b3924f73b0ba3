// RSA key derivation, shared by rsa_keygen and rsa_decrypt_pq, which derives
// its key exactly as rsa_keygen does (tests and messages included) before it
// decrypts.
#pragma once

#include <span>

#include "runtime/py.h"

namespace dm::procedures::rsa_keygen {

// (p, q, e) -> {"n": p q, "phi": (p - 1)(q - 1), "d": e^(-1) mod phi}.
ze::PyResult run(std::span<const ze::PyValue> args);

// The same key as its three values, with the same refusals and steps.
struct Key {
    ze::PyValue n, phi, d;
};
ze::PyResultOf<Key> derive_key(std::span<const ze::PyValue> args);

}  // namespace dm::procedures::rsa_keygen
