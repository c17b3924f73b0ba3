// Models for the value reader's and the relation reader's tests, each kept
// alive for the process (the reader caches its index by the model's
// address).
//
// reader_model(): the stated pack entries of affine_cipher, crt and
// gcd_lcm, and a list sum with gcd_lcm's inputs, so that two capabilities
// share an input signature.
// relation_model(): kinds mass, velocity, length, acceleration and energy;
// the relations kinetic_energy and potential_energy with labels that name
// their quantities; every member of "terms"; one procedure.
#pragma once

#include <string_view>

#include "ask_model.h"

namespace ze {

// Keep gcd_lcm and list_sum alike in their inputs: both take one required vector named numbers, of
// kind number, so that just the wording and the outputs tell them apart. The interest entry mixes
// three required inputs with two optional ones, and fence has the one input that carries a unit, a
// length in metres, beside a bare count. There are no forms and no terms, so the pack offers no
// sample questions to match against. The raw string needs its pack delimiter: a plain one would
// end at the bracket and quote after "coprime to 26".
constexpr std::string_view kReaderPack = R"pack({
 "model": "reader", "version": "1.0", "relations": [],
 "kinds": {"number": {"unit": "1"}, "text": {"unit": "1"}, "length": {"dim": ["0", "1"], "unit": "m"}},
 "procedures": [
  {"key": "affine_cipher", "name": "Affine cipher", "topic": "cryptography / classical ciphers", "native": true,
   "method": "E(x) = a x + b, D(y) = a^(-1) (y - b) modulo 26", "primary": "result",
   "inputs": [{"symbol": "message", "kind": "text", "type": "text",
               "meaning": "the message (letters are kept, everything else is dropped)"},
              {"symbol": "a", "kind": "number", "type": "integer", "meaning": "multiplier (coprime to 26)"},
              {"symbol": "b", "kind": "number", "type": "integer", "meaning": "shift"},
              {"symbol": "mode", "kind": "text", "type": "choice", "choices": ["encrypt", "decrypt"],
               "meaning": "encrypt or decrypt"}],
   "outputs": [{"symbol": "result", "kind": "text",
                "meaning": "the result in capital letters, without spaces or punctuation"}]},
  {"key": "crt", "name": "Chinese remainder theorem", "topic": "modular arithmetic / congruences", "native": true,
   "method": "merge the congruences pairwise with the extended Euclidean algorithm (works for non-coprime moduli)",
   "primary": "x",
   "inputs": [{"symbol": "residues", "kind": "number", "type": "vector", "meaning": "the residues r_i"},
              {"symbol": "moduli", "kind": "number", "type": "vector", "meaning": "the moduli m_i (each at least 1)"}],
   "outputs": [{"symbol": "x", "kind": "number", "meaning": "the smallest non-negative solution"},
               {"symbol": "modulus", "kind": "number", "meaning": "lcm of the moduli: the solution is unique modulo it"}]},
  {"key": "gcd_lcm", "name": "Greatest common divisor and least common multiple",
   "topic": "number theory / divisibility", "native": true,
   "method": "Euclid's algorithm gcd(a, b) = gcd(b, a mod b), folded over the list; lcm(a, b) = a / gcd(a, b) * b",
   "primary": "gcd",
   "inputs": [{"symbol": "numbers", "kind": "number", "type": "vector", "meaning": "the positive integers (two or more)"}],
   "outputs": [{"symbol": "gcd", "kind": "number", "meaning": "greatest common divisor"},
               {"symbol": "lcm", "kind": "number", "meaning": "least common multiple"}]},
  {"key": "list_sum", "name": "Sum of a list", "topic": "arithmetic", "native": true, "method": "add them",
   "primary": "total",
   "inputs": [{"symbol": "numbers", "kind": "number", "type": "vector", "meaning": "the numbers to add"}],
   "outputs": [{"symbol": "total", "kind": "number", "meaning": "the sum of the numbers"}]},
  {"key": "interest", "name": "Simple interest", "topic": "finance", "native": true, "method": "p r t",
   "primary": "interest",
   "inputs": [{"symbol": "principal", "kind": "number", "type": "number", "meaning": "the amount lent"},
              {"symbol": "p", "kind": "number", "type": "number", "meaning": "the yearly rate"},
              {"symbol": "years", "kind": "number", "type": "integer", "meaning": "the duration in years"},
              {"symbol": "share", "kind": "number", "type": "number", "meaning": "the share in percent",
               "required": false},
              {"symbol": "fee", "kind": "number", "type": "number", "meaning": "a bank commission",
               "required": false}],
   "outputs": [{"symbol": "interest", "kind": "number", "meaning": "the interest earned"}]},
  {"key": "fence", "name": "Fence length", "topic": "geometry", "native": true, "method": "perimeter",
   "primary": "total",
   "inputs": [{"symbol": "side", "kind": "length", "type": "number", "meaning": "the side of the field"},
              {"symbol": "count", "kind": "number", "type": "integer", "meaning": "the number"}],
   "outputs": [{"symbol": "total", "kind": "length", "meaning": "the fence length"}]}
 ],
 "forms": [], "terms": {}
})pack";

// Goes through model_from_pack, so it carries the key-echoing hook. The row that comes back is
// named "result", which among these entries just affine_cipher declares; the others name their
// outputs x, gcd, total and so on. A test on this model can therefore read the chosen key from the
// row, but not a value under the declared output name.
inline const Model& reader_model() {
    // Built once, on the first call, and kept until the process ends. A model made afresh in each
    // call could land on the address of an earlier one and meet that one's cached index.
    static const Model model = model_from_pack(kReaderPack);
    return model;
}

// The dim lists hold exponents of mass, length and time in that order, with trailing zeros left
// out. They must agree with the equations: m v^2 gives mass 1, length 2 * 1 = 2 and time 2 * -1 =
// -2, and m g h gives 1, 1 + 1 = 2 and -2, both equal to energy's ["1", "2", "-2"]. Both relations
// have E and m, so the role, kinetic or potential, is what separates their energies. The phrase
// "kinetic energy" is a label and also a keyword of energy_cost, so it points to a relation and to
// a procedure.
constexpr std::string_view kRelationPack = R"pack({
 "model": "motion", "version": "1.0",
 "kinds": {"number": {"unit": "1"}, "mass": {"dim": ["1"], "unit": "kg"},
           "velocity": {"dim": ["0", "1", "-1"], "unit": "m/s"}, "length": {"dim": ["0", "1"], "unit": "m"},
           "acceleration": {"dim": ["0", "1", "-2"], "unit": "m/s^2"},
           "energy": {"dim": ["1", "2", "-2"], "unit": "J"}},
 "relations": [
  {"key": "kinetic_energy", "name": "Kinetic energy", "equation": "E = m v^2 / 2", "order": ["E", "m", "v"],
   "forms": {}, "residual_terms": [], "residual_bounded": [],
   "symbols": {"E": {"kind": "energy", "role": "kinetic", "desc": "kinetic energy"},
               "m": {"kind": "mass", "desc": "mass of the object"},
               "v": {"kind": "velocity", "desc": "speed of the object"}}},
  {"key": "potential_energy", "name": "Potential energy", "equation": "E = m g h", "order": ["E", "m", "g", "h"],
   "forms": {}, "residual_terms": [], "residual_bounded": [], "requires": ["near_surface"], "excludes": ["in_orbit"],
   "symbols": {"E": {"kind": "energy", "role": "potential", "desc": "potential energy"},
               "m": {"kind": "mass", "desc": "mass of the body"},
               "g": {"kind": "acceleration", "desc": "gravitational acceleration",
                     "default": {"value": 9.81, "unit": "m/s^2", "unless": ["in_space"]}},
               "h": {"kind": "length", "desc": "height above the ground"}}}
 ],
 "labels": {"kinetic energy": ["energy", "kinetic"], "potential energy": ["energy", "potential"],
            "energy": ["energy", "plain"], "mass": ["mass", "plain"], "speed": ["velocity", "plain"],
            "height": ["length", "plain"]},
 "terms": {
  "unsupported": ["terminal velocity"],
  "sign": ["relati", "heavy"],
  "refine": ["air resistance"],
  "context": [{"phrase": "near the ground", "tag": "near_surface"}, {"phrase": "in orbit", "tag": "in_orbit"},
              {"phrase": "in space", "tag": "in_space"}, {"phrase": "at first", "tag": "initial_state"}],
  "kind_tags": {"length": "near_surface", "number": "counted"},
  "role_default_tags": ["initial_state", 7],
  "implied": [{"phrase": "on the moon", "kind": "acceleration", "value": 1.62, "unit": "m/s^2"},
              {"phrase": "on earth", "kind": "acceleration", "value": "x", "unit": "m/s^2"}]
 },
 "procedures": [
  {"key": "energy_cost", "name": "Energy cost", "topic": "energy", "native": true, "method": "energy times price",
   "primary": "cost", "keywords": ["kinetic energy"],
   "inputs": [{"symbol": "energy", "kind": "number", "type": "number", "meaning": "the energy used"},
              {"symbol": "price", "kind": "number", "type": "number", "meaning": "the price per unit"}],
   "outputs": [{"symbol": "cost", "kind": "number", "meaning": "the cost of the energy"}]}
 ],
 "forms": []
})pack";

// The tags in "terms" tie in with potential_energy: "near the ground" gives the near_surface tag
// it requires, "in orbit" gives the one it excludes, and "in space" gives the tag named under
// "unless" for the default 9.81 of g. Renaming a tag means changing it in both places. Two entries
// differ in type from their neighbours: the number 7 among the role default tags, and the text "x"
// as the value for "on earth", where "on the moon" has 1.62.
inline const Model& relation_model() {
    // A separate static from the one in reader_model(), so the two models have different addresses
    // and do not share a cached index, even when one test program uses both.
    static const Model model = model_from_pack(kRelationPack);
    return model;
}

}  // namespace ze
