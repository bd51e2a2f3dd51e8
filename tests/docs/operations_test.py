#!/usr/bin/env python3
"""What scripts/operations.py reads as a header's operations: the functions declared at the top level
or in namespace vorn, each with the first sentence of its comment, never a record's fields."""
import importlib.util
import pathlib
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "operations.py"
spec = importlib.util.spec_from_file_location("operations", SCRIPT)
operations = importlib.util.module_from_spec(spec)
spec.loader.exec_module(operations)

HEADER = """// THING: a thing. More about it.
//
// Usage:
//
//   THING *thing = THINGNew(1);
#pragma once

struct THING {
  int32_t (*hook)(int32_t); // a field, not an operation
};

// The module's debug flag.
extern uint8_t THINGdebug;
// The largest thing.
constexpr int32_t THING_MOST = 9;

// A new thing of SIZE. Null on failure.
THING *THINGNew(int32_t size);
// Draws the thing at X, Y, which may lie
// anywhere.
void THINGDraw(const THING *thing, int32_t x,
               int32_t y);
// The same, adding.
void THINGDrawAdd(const THING *thing, int32_t x, int32_t y);
void THINGDrawOr(const THING *thing, int32_t x, int32_t y);
using THINGHOOK = int32_t (*)(int32_t);

namespace vorn {

// Sets the seed.
void seed(uint32_t value);

} // namespace vorn
"""


class Operations(unittest.TestCase):
    def test_functions_with_their_first_sentence(self):
        lines = HEADER.splitlines()
        self.assertEqual(operations.banner(lines), "THING: a thing.")
        self.assertEqual(
            operations.operations(lines),
            [
                ("THINGNew", "A new thing of SIZE."),
                ("THINGDraw", "Draws the thing at X, Y, which may lie anywhere."),
                ("THINGDrawAdd", "As THINGDraw, adding."),
                ("THINGDrawOr", "As THINGDraw, adding."),
                ("vorn::seed", "Sets the seed."),
            ],
        )


if __name__ == "__main__":
    unittest.main()
