# The test programs of the Windows build: the core libraries, run under Wine on the build machine.
# Left out: the window (its own checks under Xvfb), the cosmos's GL half, and the command line's
# tests (they drive lingban.exe from POSIX processes: fork, exec, pipes, resource limits);
# lingban.exe itself is checked by tests/windows_check.sh.
set(LINGBAN_TEST_SUBSYSTEMS platform settings gen layout raster pdf export selftest)
list(APPEND LINGBAN_TEST_EXCLUDE
)

# Tests that run the Linux tools qpdf, pdftoppm, pdfimages and pdfinfo on the files they write:
# a Windows test run has none of them. The Linux build runs them; tests/windows_compare.sh draws
# the Windows program's PDF files with pdftoppm on the build machine and compares them.
set(LINGBAN_WINDOWS_SKIP_pdf
  Pdf.OtherReadersAcceptTheFile
  VectorPdf.PosterIsCleanHasNoImagesAndEveryCharacterIsText
  VectorPdf.PagesMatchTheRasterSheetsAt300Dpi
  OnePagePdf.PosterOnOnePageOfItsFullSizeDiscWholeAndCentred
  PdfImageStreams.PiecesDecodeToThePixelsOfWholePageStreams)

# The painter's pixel hashes were taken with glibc's sin, cos, atan2 and acos (turned glyphs,
# stroke discs, grown corners); another C library may round them differently in the last bit, and
# one bit of one point can move a pixel's byte. The Linux build pins them.
set(LINGBAN_WINDOWS_SKIP_raster
  CoverageRasterizer.PainterPixelsAreExactlyThoseOfTheTable)
