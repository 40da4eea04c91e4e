// The shared library is made of the whole engine archive; this file only gives it a source.
