#!/usr/bin/env python3
"""Puts startupMark() calls into a private copy of the sources (never into the work tree):
startup-profile.sh builds that copy to see where the start's time and memory go.
Usage: startup_marks.py SOURCE_ROOT
A place that is no longer in the code is said and left out; the others still count."""
import sys
from pathlib import Path

# (file, text in the code, "after" or "before" it, the step that ends there)
MARKS = [
    ("src/main.cpp", "app::returnBigBlocksWhenFreed();\n    using Action", "before", "main() entered"),
    ("src/main.cpp", "const app::StartRequest request = readCommandLine(argc, argv);", "after",
     "command line (a QCoreApplication)"),
    ("src/main.cpp", "std::vector<HeldMessage> held;", "before", "early read of the folder started"),
    ("src/main.cpp", "application.emplace(argc, argv);", "after", "QApplication (X connection)"),
    ("src/main.cpp", "app::installItalianTranslations(app);", "after", "translations"),
    ("src/main.cpp", "app::loadBundledFonts();", "after", "bundled fonts"),
    ("src/main.cpp", "accessibility::installAccessibleInterfaces();", "after", "accessible interfaces"),
    ("src/main_window/form1.cpp", "setWindowIcon(app::appIcon());", "after", "Form1: window icon (painted)"),
    ("src/main_window/form1.cpp",
     "printers_ = services.printers ? services.printers : &common_dialogs::applicationPrinter();", "after",
     "Form1: printer (QPrinter, cups)"),
    ("src/main_window/form1.cpp", "loader_ = new navigation::FolderLoader(", "before", "Form1: small members"),
    ("src/main_window/form1.cpp", "folderWaitDialog_ = new app::WaitDialog(this);", "before", "Form1: folder loader"),
    ("src/main_window/form1.cpp", "folderWaitDialog_ = new app::WaitDialog(this);", "after",
     "Form1: first wait dialog"),
    ("src/main_window/form1.cpp", "fileWaitDialog_ = new app::WaitDialog(this);", "after", "Form1: second wait dialog"),
    ("src/main_window/form1.cpp", "watch_ = new navigation::FolderWatch(", "after", "Form1: folder watch"),
    ("src/main_window/form1.cpp", "setFont(app::designSansFont(8.25));", "after", "controls: window font"),
    ("src/main_window/form1.cpp", "Dir1->setFont(timesNewRoman());", "after", "controls: hit stepper, folder list"),
    ("src/main_window/form1.cpp", "Text2 = new QLineEdit(Frame2);", "before", "controls: strip, Cerca button"),
    ("src/main_window/form1.cpp", "Text2 = new QLineEdit(Frame2);", "after",
     "controls: first line edit (fontconfig)"),
    ("src/main_window/form1.cpp", "Command1->setBackColor(RefreshRestColor);", "after", "controls: rest of the strip"),
    ("src/main_window/form1.cpp", "List1->setFont(timesNewRoman());", "after", "controls: extension list"),
    ("src/main_window/form1.cpp", "RichTextBox1->setFont(timesNewRoman());", "after", "controls: QScintilla view"),
    ("src/main_window/form1.cpp", "Drive1->setFont(timesNewRoman());", "after", "controls: drive list"),
    ("src/main_window/form1.cpp", "createMenus();", "before", "controls: labels, names, tab order"),
    ("src/main_window/form1.cpp", "createMenus();", "after", "Form1: menus"),
    ("src/main_window/form1.cpp", "connectHandlers();", "after", "Form1: handlers"),
    ("src/main_window/form1.cpp", "showStartFolder();\n}", "before", "Form1: resize, Form_Load"),
    ("src/main_window/form1.cpp", "showStartFolder();\n}", "after", "Form1: start folder asked"),
    ("src/main.cpp", "window->show();", "after", "show()"),
    ("src/main.cpp", "const auto now = std::chrono::steady_clock::now().time_since_epoch();\n            std::printf(\"listed",
     "before", "final caption (listed)"),
]


def main():
    root = Path(sys.argv[1])
    texts = {}
    for file, anchor, where, step in MARKS:
        text = texts.setdefault(file, (root / file).read_text())
        at = text.find(anchor)
        if at < 0:
            print(f"startup_marks: not found in {file}, left out: {step}", file=sys.stderr)
            continue
        call = f'startupMark("{step}");'
        if where == "before":
            at += len(anchor) - len(anchor.lstrip())
            text = text[:at] + call + " " + text[at:]
        else:
            # After the statement the anchor names, or begins.
            semicolon = anchor.find(";")
            end = at + semicolon + 1 if semicolon >= 0 else text.find(";", at) + 1
            text = text[:end] + " " + call + text[end:]
        texts[file] = text
    for file, text in texts.items():
        first = text.find("#include")
        text = text[:first] + '#include "startup_mark.h"\n' + text[first:]
        (root / file).write_text(text)


if __name__ == "__main__":
    main()
