// One request input after the solver has coerced it by its declared type:
// the form in which the procedure dispatcher receives each input symbol and
// hands it to input_to_py (pyjson.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace ze {

// One edge of an edges input, in the order the input gave it.
struct Edge {
    std::string first;
    std::string second;
    std::optional<double> weight;
    bool operator==(const Edge&) const = default;
};

enum class CoercedKind : uint8_t { Float, Integer, Text, Bool, Vector, Matrix, Edges };

class CoercedInput {
public:
    using Vector = std::vector<double>;
    using Matrix = std::vector<std::vector<double>>;
    using Edges = std::vector<Edge>;

    // Named makers: a bare variant would let 1 become a bool or a double.
    static CoercedInput from_float(double x) { return CoercedInput(Data(std::in_place_index<0>, x)); }
    static CoercedInput from_integer(int64_t n) { return CoercedInput(Data(std::in_place_index<1>, n)); }
    static CoercedInput from_text(std::string t) { return CoercedInput(Data(std::in_place_index<2>, std::move(t))); }
    static CoercedInput from_bool(bool b) { return CoercedInput(Data(std::in_place_index<3>, b)); }
    static CoercedInput from_vector(Vector v) { return CoercedInput(Data(std::in_place_index<4>, std::move(v))); }
    static CoercedInput from_matrix(Matrix m) { return CoercedInput(Data(std::in_place_index<5>, std::move(m))); }
    static CoercedInput from_edges(Edges e) { return CoercedInput(Data(std::in_place_index<6>, std::move(e))); }

    CoercedKind kind() const { return static_cast<CoercedKind>(data_.index()); }
    // Each as_x() requires kind() to be x.
    double as_float() const { return std::get<0>(data_); }
    int64_t as_integer() const { return std::get<1>(data_); }
    const std::string& as_text() const { return std::get<2>(data_); }
    bool as_bool() const { return std::get<3>(data_); }
    const Vector& as_vector() const { return std::get<4>(data_); }
    const Matrix& as_matrix() const { return std::get<5>(data_); }
    const Edges& as_edges() const { return std::get<6>(data_); }

    bool operator==(const CoercedInput&) const = default;

private:
    // Alternative order matches CoercedKind.
    using Data = std::variant<double, int64_t, std::string, bool, Vector, Matrix, Edges>;
    explicit CoercedInput(Data d) : data_(std::move(d)) {}
    Data data_;
};

}  // namespace ze
