"""README.md as a code-hosting site shows it (CommonMark with GitHub's extensions, raw HTML kept, as
Debian's cmark-gfm renders it): no marker of the release READMEs' passages shows, no Markdown is left
unrendered (a backtick outside code: a line that opened an HTML block), and no word runs into another
(every word of the rendered text is a word of the source, markers taken out).

    python3 readme_render_test.py README.md
"""

import html
import re
import subprocess
import sys
import unittest

README = None
WORD = r"\w+(?:['’]\w+)*"


def rendered_text(path):
    """The text a reader sees: the HTML with comments dropped (they show as nothing), code and
    preformatted blocks set aside, tags taken out."""
    page = subprocess.run(["cmark-gfm", "--unsafe", "-e", "table", "-e", "autolink", path], capture_output=True,
                          text=True, check=True).stdout
    text = re.sub(r"<!--.*?-->", "", page, flags=re.S)
    text = re.sub(r"<pre.*?</pre>", " ", text, flags=re.S)
    text = re.sub(r"<code>.*?</code>", " CODE ", text, flags=re.S)
    return html.unescape(re.sub(r"<[^>]+>", " ", text))


class Rendered(unittest.TestCase):
    def test_no_marker_no_raw_markdown_and_no_words_run_together(self):
        with open(README, encoding="utf-8") as source:
            words = set(re.findall(WORD, re.sub(r"<!--.*?-->", " ", source.read()))) | {"CODE"}
        text = rendered_text(README)
        self.assertNotIn("<!--", text)
        self.assertNotIn("-->", text)
        self.assertNotIn("`", text, "Markdown left unrendered")
        self.assertEqual(sorted(set(word for word in re.findall(WORD, text) if word not in words)), [],
                         "words run together")


if __name__ == "__main__":
    README = sys.argv.pop(1)
    unittest.main(verbosity=2)
