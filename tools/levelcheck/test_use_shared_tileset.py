#!/usr/bin/env python3
"""The converter translates tile numbers by image name, whatever order the embedded copy had."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_tileset import names  # noqa: E402
from use_shared_tileset import convert  # noqa: E402

GID = {name: k + 1 for k, name in enumerate(names())}


def level(tiles, first=1, data=(0,)):
    return {"tilesets": [{"firstgid": first, "tiles": tiles}],
            "layers": [{"name": "item_layer", "data": list(data)}, {"name": "notes", "objects": []}]}


class Convert(unittest.TestCase):
    def test_numbers_follow_the_image_names_in_both_tile_forms(self):
        cases = [
            ({"0": {"image": "../x/blue.png"}, "1": {"image": "light_tile.png"}, "2": {"image": "red_bomb_breaker.png"}}, 1),
            ([{"id": 0, "image": "blue.png"}, {"id": 1, "image": "light_tile.png"}, {"id": 2, "image": "red_bomb_breaker.png"}], 1),
            ({"0": {"image": "blue.png"}, "1": {"image": "light_tile.png"}, "2": {"image": "red_bomb_breaker.png"}}, 5),
        ]
        for tiles, first in cases:
            with self.subTest(tiles=tiles, first=first):
                doc = convert(level(tiles, first, [first + 1, first, first + 2, 0]), "../Tilesets/sweetfall.json")
                self.assertEqual(doc["layers"][0]["data"], [GID["light_tile"], GID["blue"], GID["red_bomb_breaker"], 0])
                self.assertEqual(doc["tilesets"], [{"firstgid": 1, "source": "../Tilesets/sweetfall.json"}])

    def test_a_document_naming_a_tileset_file_is_left_alone(self):
        doc = {"tilesets": [{"firstgid": 1, "source": "../Tilesets/sweetfall.json"}], "layers": []}
        self.assertIsNone(convert(doc, "../Tilesets/sweetfall.json"))

    def test_refuses_what_it_cannot_translate(self):
        for doc in (level({"0": {"image": "dragon.png"}}),
                    level({"0": {"image": "blue.png"}}, data=[2]),
                    {"tilesets": [{"tiles": {}}, {"tiles": {}}], "layers": []}):
            with self.subTest(doc=doc):
                self.assertRaises(ValueError, convert, doc, "x.json")


if __name__ == "__main__":
    unittest.main()
