#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora, fuzz/corpus/TARGET/, from the shipped content and from
what the game itself saves: a two-minute sim from a fresh save, whose prefs.json gives the store
document, the save code, the terrain, stack and idle-miner texts. Every seed stays under the
1 KB the targets read (economy.json's under 4 KB). Run after a native build, from anywhere:

    python3 fuzz/make_corpus.py [build/lodestride]
"""
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")
CORPUS = os.path.join(ROOT, "fuzz", "corpus")
SHEETS = ["Ore Table.csv", "Pickaxe Upgrade.csv", "Stack Upgrade.csv", "Idle Miner Upgrade.csv"]
TERRAIN_SUFFIX = "-v2"
TERRAIN_TEXT_BYTES = 900


def played_store(lodestride):
    """The store document a fresh game saves after two minutes of the bot's play."""
    with tempfile.TemporaryDirectory() as saves:
        subprocess.run([lodestride, "sim", "--minutes", "2", "--seed", "7", "--fresh", "--content", CONTENT,
                        "--save-dir", saves], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(os.path.join(saves, "prefs.json"), encoding="utf-8") as file:
            return json.load(file)


def document(ints=None, floats=None, strings=None, extra=None):
    store = {"format": "lodestride-prefs", "version": 1, "ints": ints or {}, "floats": floats or {},
             "strings": strings or {}}
    store.update(extra or {})
    return json.dumps(store, indent=2) + "\n"


def save_code(text):
    """A code of the document in one line, so the code of the played store stays under 1 KB."""
    data = json.dumps(json.loads(text), separators=(",", ":")).encode("utf-8")
    return "LSAVE1:" + base64.b64encode(data).decode("ascii") + ":" + format(zlib.crc32(data), "08x")


def cut_at_entry(text, limit):
    """A grid text cut after its last whole "[x;y;stage]" entry within `limit` characters."""
    return text[: text.rfind("]", 0, limit) + 1] if len(text) > limit else text


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name.replace(" ", "_")), "wb") as file:
        file.write(data if isinstance(data, bytes) else data.encode("utf-8"))


def read(*path):
    with open(os.path.join(*path), "rb") as file:
        return file.read()


def stores(played):
    strings = played["strings"]
    without_terrains = {key: value for key, value in strings.items() if not key.endswith(TERRAIN_SUFFIX)}
    return {
        "played_two_minutes.json": document(played["ints"], played["floats"], without_terrains),
        "empty_store.json": document(),
        "one_short_terrain.json": document({"MineSavedZone": 0}, {},
                                           {"MineZone0 Pile A-v2": "[4;0;4][5;0;2.8][6;0;0]"}),
        "floats_set_aside_and_unknown.json": document(
            {"coins": 2}, {"t": 1.5, "n": "NaN", "i": "Infinity", "m": "-Infinity", "z": -0.0, "d": 1e-45},
            {"s": "text"}, {"setAside": {"ints.level": "1e999"}, "another": {"kept": [1, 2]}}),
    }


def main(lodestride):
    shutil.rmtree(CORPUS, ignore_errors=True)
    played = played_store(lodestride)
    strings = played["strings"]

    for name, text in stores(played).items():
        write("prefs_document", name, text)
        write("save_code", name.replace(".json", ".code"), save_code(text))
        write("whole_game", name, text)
    code = save_code(stores(played)["played_two_minutes.json"])
    write("save_code", "pasted_over_lines.code", "  " + code[:60] + "\n" + code[60:] + " \r\n")

    for sheet in SHEETS:
        write("csv_sheet", sheet, read(CONTENT, "sheets", sheet))
    write("csv_sheet", "quoted_cells.csv",
          b'\xef\xbb\xbfLevel,Note,Price\r\n0,"a, b",1\r\n\r\n1,"say ""hi""\nthere",2.5\r\n2,,3\n')

    economy = read(CONTENT, "data", "economy.json")
    write("economy_json", "0_economy.json", b"0" + economy)
    write("economy_json", "0_economy_in_one_line.json",
          b"0" + json.dumps(json.loads(economy), separators=(",", ":")).encode("utf-8"))
    for number, sheet in enumerate(SHEETS, start=1):
        write("economy_json", f"{number}_{sheet}", str(number).encode("ascii") + read(CONTENT, "sheets", sheet))

    for folder in (os.path.join(CONTENT, "images"), os.path.join(CONTENT, "images", "icons")):
        for name in sorted(os.listdir(folder)):
            if name.endswith(".png"):
                write("png_diagram", name, read(folder, name))

    for key in ("MineZone0 Pile A-v2", "MineZone1 Mound-v2"):
        # Box of the terrain's diagram (12 x 12, 18 x 14), as many records as the text holds.
        text = cut_at_entry(strings[key], TERRAIN_TEXT_BYTES)
        box = bytes([12, 12, 140]) if "Pile A" in key else bytes([18, 14, 200])
        write("terrain_text", key + ".txt", box + text.encode("utf-8"))
    write("terrain_text", "few_records_in_a_large_box.txt", bytes([40, 40, 3]) + b"[0;0;4][39;39;2.5][17;3;1,5]")
    write("terrain_text", "older_save_through_its_map.txt",
          bytes([4, 4, 16]) + b"Pile=(0.0, 0.5, 0.0);0,0|(1.0, 0.5, 0.0);1,0|(0.0, 0.5, -1.0);0,1|\n"
          b"(0.0, 0.5, 0.0);4;0;0|(1.0, 0.5, 0.0);2.5;12;1|(0.0, 0.5, -1.0);0;20;2|")

    write("stack_text", "played_two_minutes.txt", strings["MineOresMined"] + "\n" + strings["MineOresInBackpack"])
    write("stack_text", "three_kinds.txt", "Ore01,3;Ore02,1;Ore03,12;\nOre01,Ore02,Ore03")
    write("idle_miner_status", "played_two_minutes.txt", strings["MineIdleMinerStatus"])
    write("idle_miner_status", "level_two_half_full.txt", "IdleMiner;2;15;3.5;638499999000000000")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "lodestride"))
