"""The game's texts by language key, for the templates and scenes that show
one: the English text from config/language.txt is written into the file (so
that it reads as it plays), and an AutoTranslation on the same object puts
the text of the run's language in its place when the object first wakes.

    from game_words import english, translated
    obj("Hint", [rt(...), text(english("SmallGame_LoveBall_Cue"), 46), translated("SmallGame_LoveBall_Cue")])
"""

import os

_TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "config", "language.txt")
_WORDS = None


def _words():
    global _WORDS
    if _WORDS is None:
        _WORDS = {}
        with open(_TABLE, encoding="utf-8") as f:
            rows = f.read().split("\n")
        # A first row, the types and the names, then key and text; the first
        # row of a key wins, "\n" written as backslash + n is a line break.
        for row in rows[3:]:
            cells = row.split("\t")
            if cells[0] and cells[0] not in _WORDS:
                _WORDS[cells[0]] = (cells[1] if len(cells) > 1 else "").replace("\\n", "\n")
    return _WORDS


def english(key):
    """The English text of `key`; a key missing from the table is an error."""
    words = _words()
    if key not in words:
        raise KeyError("config/language.txt has no key %r" % key)
    return words[key]


def translated(key):
    """The component that shows `key` in the run's language on its object's Text."""
    english(key)
    return {"class": "AutoTranslation", "fields": {"m_Key": key}}


def words(key, size, color=(1, 1, 1, 1), align="MiddleCenter", **kw):
    """A Text showing `key` (its English in the file) and its AutoTranslation:
    the components of one object, as ui_templates.text takes them."""
    from ui_templates import text
    return [text(english(key), size, color, align, **kw), translated(key)]
