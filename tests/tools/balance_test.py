# The balance tool's reading of the level catalogue and of a run's events, and its table.
import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools"))
import balance  # noqa: E402


class ReadLevels(unittest.TestCase):
    def test_tutorial_then_main_in_order_with_comments_around(self):
        text = """// The tutorial is played once.
{
  "$type": "LevelsConfig",  // the class
  "tutorial": ["@Levels/Tutorial1", "@Levels/Tutorial2"],
  "main": ["@Levels/Level1", "@Levels/Level10",
           "@Levels/Level2"]  // not sorted by name: the file's order is the play order
}"""
        self.assertEqual(balance.read_levels(text),
                         (["Tutorial1", "Tutorial2"], ["Level1", "Level10", "Level2"]))

    def test_a_slash_pair_inside_a_string_is_no_comment(self):
        text = '{"note": "see http://x and \\" // y", "main": ["@Levels/A"]}'
        self.assertEqual(balance.read_levels(text), ([], ["A"]))

    def test_an_entry_that_is_no_reference_is_refused(self):
        with self.assertRaisesRegex(ValueError, "main entry 3"):
            balance.read_levels('{"main": [3]}')


def verdict(result, saved=2, civilians=3, level="L"):
    return (f'{{"event":"verdict","result":"{result}","level":"{level}",'
            f'"saved":{saved},"civilians":{civilians}}}\n')


class ParseRun(unittest.TestCase):
    def test_outcomes(self):
        frames = '{"event":"state","hash":"ab"}\n{"event":"frames","count":10}\n'
        cases = [
            ("a win", verdict("win") + frames, ("win", 2, 3)),
            ("a loss", verdict("fail", 0), ("fail", 0, 3)),
            ("no verdict in time", frames, (None, None, None)),
            ("only the first verdict counts", verdict("fail", 0) + verdict("win"), ("fail", 0, 3)),
            ("other lines and noise around it",
             'haptics: none\n{"event":"popup","name":"WinPopup","action":"open"}\n{broken\n  ' +
             verdict("win", 1, 4).strip() + "  \n", ("win", 1, 4)),
        ]
        for what, out, want in cases:
            with self.subTest(what):
                self.assertEqual(balance.parse_run(out, "L"), want)

    def test_a_verdict_for_another_level_or_of_no_kind_is_an_error(self):
        cases = [
            (verdict("win", level="Level1"), "asked for L, the verdict was for 'Level1'"),
            (verdict("draw"), "neither win nor fail"),
            ('{"event":"verdict","result":"win","level":"L"}', "without a count of saved"),
            (verdict("win", "true"), "without a count"),
            (verdict("win", 4, 3), "without a count"),  # more saved than there were
        ]
        for line, said in cases:
            with self.subTest(said):
                with self.assertRaisesRegex(ValueError, said):
                    balance.parse_run(line + "\n", "L")


class Table(unittest.TestCase):
    def test_rates_count_runs_without_a_verdict_and_keep_the_level_order(self):
        rows = balance.summarise({
            "Tutorial1": [("win", 3, 3)] * 4,
            "Level1": [("win", 2, 5), ("fail", 0, 5), (None, None, None), ("win", 1, 5)],
            "Level2": [(None, None, None)],
        })
        self.assertEqual(rows, [("Tutorial1", 4, 0, 0, 100.0, (3.0, 3)),
                                ("Level1", 2, 1, 1, 50.0, (1.0, 5)),
                                ("Level2", 0, 0, 1, 0.0, None)])
        self.assertEqual(balance.format_table(rows).splitlines(), [
            "level      wins  fails  none  win rate     saved",
            "Tutorial1     4      0     0     100 %  3.0 of 3",
            "Level1        2      1     1      50 %  1.0 of 5",
            "Level2        0      0     1       0 %         -",
        ])

    def test_goal_notes_name_each_miss(self):
        def rows(rates):
            return [(name, 0, 0, 0, rate, None) for name, rate in rates]

        cases = [
            ("a ladder on target", [("T1", 100), ("L1", 95), ("L2", 80), ("L3", 70), ("L4", 60)],
             []),
            ("a hard tutorial", [("T1", 90), ("L1", 95)], ["T1: 90 % is under 95 %"]),
            ("a hard first level", [("T1", 100), ("L1", 85)], ["L1: 85 % is under 90 %"]),
            ("under the floor", [("L1", 95), ("L2", 35)], ["L2: 35 % is under the floor"]),
            ("easier than the one before, not than the one two before",
             [("L1", 95), ("L2", 60), ("L3", 71)], []),
            ("a step back of more than ten points", [("L1", 95), ("L2", 50), ("L3", 40),
                                                     ("L4", 61)],
             ["L4: 61 % is easier than L2 (50 %) by more than 10 points"]),
        ]
        for what, rates, want in cases:
            with self.subTest(what):
                notes = balance.goal_notes(rows(rates), {"T1"})
                self.assertEqual(len(notes), len(want), notes)
                for note, part in zip(notes, want):
                    self.assertIn(part, note)


if __name__ == "__main__":
    unittest.main()
