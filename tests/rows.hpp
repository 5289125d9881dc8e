// Tables of rows: a parameterised test prints its row, and is named, by the
// row's name. In the unnamed namespace of the tests that include it, where
// argument-dependent lookup finds PrintTo for their rows.
#pragma once

#include <ostream>
#include <string>
#include <type_traits>

namespace backir {
namespace {

// A row: anything with a data member name. The constraint makes this
// PrintTo win over GoogleTest's own for rows, and leaves every other type
// to GoogleTest.
template <typename Row>
concept Named = std::is_member_object_pointer_v<decltype(&Row::name)>;

template <Named Row>
void PrintTo(const Row &row, std::ostream *os)
{
	*os << row.name;
}

// The name generator of INSTANTIATE_TEST_SUITE_P over such rows.
constexpr auto rowName = [](const auto &info) { return std::string(info.param.name); };

} // namespace
} // namespace backir
