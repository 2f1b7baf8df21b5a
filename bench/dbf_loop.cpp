// The plainest .dbf writer over shapelib, the peer of `rivel-cli export --to dbf`:
// split each line at commas (quotes dropped; the generated file quotes no
// separators), size character fields by a first pass, write every field as text.
//
//   dbf_loop FILE.csv OUT.dbf
#include <shapefil.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

static void split(const std::string& line, std::vector<std::string>& fields) {
    fields.clear();
    std::string field;
    for (char c : line) {
        if (c == ',') {
            fields.push_back(field);
            field.clear();
        } else if (c != '"') {
            field += c;
        }
    }
    fields.push_back(field);
}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: dbf_loop FILE.csv OUT.dbf\n";
        return 2;
    }
    std::vector<std::string> fields;
    std::vector<int> widths;
    std::string line;
    {
        std::ifstream in(argv[1]);
        while (std::getline(in, line)) {
            split(line, fields);
            if (widths.size() < fields.size())
                widths.resize(fields.size(), 1);
            for (std::size_t i = 0; i < fields.size(); ++i)
                widths[i] = std::min(254, std::max(widths[i], int(fields[i].size())));
        }
    }
    DBFHandle dbf = DBFCreate(argv[2]);
    if (!dbf)
        return 1;
    for (std::size_t i = 0; i < widths.size(); ++i)
        DBFAddField(dbf, ("F" + std::to_string(i + 1)).c_str(), FTString, widths[i], 0);
    std::ifstream in(argv[1]);
    int record = 0;
    while (std::getline(in, line)) {
        split(line, fields);
        for (std::size_t i = 0; i < widths.size(); ++i)
            DBFWriteStringAttribute(dbf, record, int(i), i < fields.size() ? fields[i].c_str() : "");
        ++record;
    }
    DBFClose(dbf);
    return 0;
}
