"""Asset pipeline of the game: turns the readable sources under tools/assets/src/ into the
files of assets/. Standard library only; external programs: rsvg-convert, sox, lame."""
