// Reads Word 97-2003 documents with Apache POI's HWPF, an independent reader for the
// engine's tests, and prints every story's character runs, many files in one JVM.
//
// Output, UTF-8, one record per line, fields separated by tabs:
//   FILE   path
//   STORY  name  startCp  endCp                      (every story that has text)
//   RUN    story  startCp  endCp  font  eastAsianFont  otherFont  complexFont
//          halfPoints  complexHalfPoints  rgb  ico  text
//   ERROR  description                                (the file did not read)
//   END
// Story names: main, footnotes, comments, endnotes, textboxes, header-textboxes, macro,
// and the header story split by its plex: footnote-separator, footnote-continuation-separator,
// footnote-continuation-notice, endnote-separator, endnote-continuation-separator,
// endnote-continuation-notice, then per section N (from 0): N:even-header, N:odd-header,
// N:even-footer, N:odd-footer, N:first-header, N:first-footer.
// rgb is RRGGBB where the run sets a 24-bit colour, else "-"; ico is the legacy index.
// Text escapes: \\ backslash, \t tab, \r paragraph mark, \n, \xHH other control characters.

import java.io.FileInputStream;
import java.io.InputStream;
import java.io.PrintStream;
import java.lang.reflect.Field;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

import org.apache.poi.hwpf.HWPFDocument;
import org.apache.poi.hwpf.model.Colorref;
import org.apache.poi.hwpf.model.FileInformationBlock;
import org.apache.poi.hwpf.model.FontTable;
import org.apache.poi.hwpf.model.SubdocumentType;
import org.apache.poi.hwpf.usermodel.CharacterProperties;
import org.apache.poi.hwpf.usermodel.CharacterRun;
import org.apache.poi.hwpf.usermodel.Range;
import org.apache.poi.poifs.filesystem.DirectoryNode;
import org.apache.poi.poifs.filesystem.DocumentInputStream;
import org.apache.poi.poifs.filesystem.POIFSFileSystem;

public final class DocRuns {
    private static final String[] SEPARATORS = {"footnote-separator", "footnote-continuation-separator",
        "footnote-continuation-notice", "endnote-separator", "endnote-continuation-separator",
        "endnote-continuation-notice"};
    private static final String[] HEADER_KINDS = {"even-header", "odd-header", "even-footer", "odd-footer",
        "first-header", "first-footer"};

    private static final class Story {
        final String name;
        final int start;
        final int end;

        Story(String name, int start, int end) {
            this.name = name;
            this.start = start;
            this.end = end;
        }
    }

    public static void main(String[] args) throws Exception {
        PrintStream out = new PrintStream(System.out, false, StandardCharsets.UTF_8);
        for (String path : args) {
            out.println("FILE\t" + path);
            try {
                print(path, out);
            } catch (Throwable error) {
                out.println("ERROR\t" + escape(String.valueOf(error)));
            }
            out.println("END");
        }
        out.flush();
    }

    private static void print(String path, PrintStream out) throws Exception {
        try (InputStream in = new FileInputStream(path); POIFSFileSystem fs = new POIFSFileSystem(in)) {
            HWPFDocument document = new HWPFDocument(fs);
            List<Story> stories = stories(document, fs.getRoot());
            for (Story story : stories) {
                out.println("STORY\t" + story.name + "\t" + story.start + "\t" + story.end);
            }
            Range all = document.getOverallRange();
            FontTable fonts = document.getFontTable();
            Field propsField = CharacterRun.class.getDeclaredField("_props");
            propsField.setAccessible(true);
            for (int i = 0; i < all.numCharacterRuns(); ++i) {
                CharacterRun run = all.getCharacterRun(i);
                CharacterProperties props = (CharacterProperties) propsField.get(run);
                String text = run.text();
                for (Story story : stories) {
                    int from = Math.max(run.getStartOffset(), story.start);
                    int to = Math.min(run.getEndOffset(), story.end);
                    if (from >= to) {
                        continue;
                    }
                    int a = Math.min(text.length(), from - run.getStartOffset());
                    int b = Math.min(text.length(), to - run.getStartOffset());
                    out.println("RUN\t" + story.name + "\t" + from + "\t" + to + "\t" + run.getFontName() + "\t"
                        + font(fonts, props.getFtcFE()) + "\t" + font(fonts, props.getFtcOther()) + "\t"
                        + font(fonts, props.getFtcBi()) + "\t" + run.getFontSize() + "\t" + props.getHpsBi() + "\t"
                        + rgb(props.getCv()) + "\t" + props.getIco() + "\t" + escape(text.substring(a, b)));
                }
            }
        }
    }

    private static List<Story> stories(HWPFDocument document, DirectoryNode root) throws Exception {
        FileInformationBlock fib = document.getFileInformationBlock();
        List<Story> stories = new ArrayList<>();
        int cp = 0;
        // In the order of their character positions.
        for (SubdocumentType type : SubdocumentType.ORDERED) {
            int length = fib.getSubdocumentTextStreamLength(type);
            if (length > 0) {
                if (type == SubdocumentType.HEADER) {
                    addHeaderStories(fib, root, cp, cp + length, stories);
                } else {
                    stories.add(new Story(storyName(type), cp, cp + length));
                }
            }
            cp += length;
        }
        return stories;
    }

    private static String storyName(SubdocumentType type) {
        switch (type) {
        case MAIN: return "main";
        case FOOTNOTE: return "footnotes";
        case ANNOTATION: return "comments";
        case ENDNOTE: return "endnotes";
        case TEXTBOX: return "textboxes";
        case HEADER_TEXTBOX: return "header-textboxes";
        default: return "macro";
        }
    }

    // The header story's plex: 4-byte CPs from its start, one story between each two.
    private static void addHeaderStories(FileInformationBlock fib, DirectoryNode root, int start, int end,
                                         List<Story> stories) throws Exception {
        byte[] table = readStream(root, fib.getFibBase().isFWhichTblStm() ? "1Table" : "0Table");
        int offset = fib.getPlcfHddOffset();
        int count = fib.getPlcfHddSize() / 4;
        for (int i = 0; i + 1 < count && offset + 4 * (i + 2) <= table.length; ++i) {
            int from = start + readInt(table, offset + 4 * i);
            int to = Math.min(end, start + readInt(table, offset + 4 * (i + 1)));
            if (from >= to) {
                continue;
            }
            String name = i < 6 ? SEPARATORS[i] : ((i - 6) / 6) + ":" + HEADER_KINDS[(i - 6) % 6];
            stories.add(new Story(name, from, to));
        }
    }

    private static byte[] readStream(DirectoryNode root, String name) throws Exception {
        try (DocumentInputStream in = root.createDocumentInputStream(name)) {
            return in.readAllBytes();
        }
    }

    private static int readInt(byte[] bytes, int at) {
        return (bytes[at] & 0xFF) | ((bytes[at + 1] & 0xFF) << 8) | ((bytes[at + 2] & 0xFF) << 16)
            | ((bytes[at + 3] & 0xFF) << 24);
    }

    private static String font(FontTable fonts, int index) {
        String name = index >= 0 && index < fonts.getStringCount() ? fonts.getMainFont(index) : null;
        return name == null ? "-" : name;
    }

    private static String rgb(Colorref colour) {
        if (colour == null || colour.isEmpty()) {
            return "-";
        }
        int value = colour.getValue(); // 0x00BBGGRR
        return String.format("%02X%02X%02X", value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
    }

    private static String escape(String text) {
        StringBuilder out = new StringBuilder();
        for (char c : text.toCharArray()) {
            if (c == '\\') {
                out.append("\\\\");
            } else if (c == '\t') {
                out.append("\\t");
            } else if (c == '\r') {
                out.append("\\r");
            } else if (c == '\n') {
                out.append("\\n");
            } else if (c < 0x20) {
                out.append(String.format("\\x%02X", (int) c));
            } else {
                out.append(c);
            }
        }
        return out.toString();
    }
}
