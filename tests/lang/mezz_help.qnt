;; help and ? replace the native: usage of natives and script functions, datatypes, text search, values.
>> native? :help
== false
>> same? :help :?
== true
>> help
QUARN 2 clone -- help
  help word        show information about a word
  help "text"      list the words whose names contain the text
  help datatype!   list the words holding values of that datatype
  help             this message
  Type  help print  to try it;  what  lists every function.
>> mezz-copy: native ["Returns a copy of a value." value [any-type!] /part range [number! series!] "How much" /deep]
== ?native
>> help mezz-copy
USAGE:
    MEZZ-COPY value /part range /deep

DESCRIPTION:
    Returns a copy of a value.
    MEZZ-COPY is a native value.

ARGUMENTS:
    value -- (Type: any-type!)

REFINEMENTS:
    /part
        range -- How much (Type: number! series!)
    /deep
>> type? :mezz-copy
== native!
>> f: func ["Doubles a number." n [integer! decimal!] "The number" /twice "Double again" /by k [integer!] "Factor" /local t] [n * 2]
== func ["Doubles a number." n [integer! decimal!] "The number" /twice "Double again" /by k [integer!] "Factor" /local t][n * 2]
>> ? f
USAGE:
    F n /twice /by k

DESCRIPTION:
    Doubles a number.
    F is a function value.

ARGUMENTS:
    n -- The number (Type: integer! decimal!)

REFINEMENTS:
    /twice -- Double again
    /by
        k -- Factor (Type: integer!)
>> g: func [a] [a]
== func [a][a]
>> help g
USAGE:
    G a

DESCRIPTION:
    G is a function value.

ARGUMENTS:
    a -- (Type: any)
>> mezz-test-cash: $5
== $5.00
>> help money!
MONEY! is a datatype.
Words holding values of this datatype:
    mezz-test-cash       $5.00
>> help "dump-o"
Found these words:
    dump-obj             Returns a block of lines, one per field of an o...
>> help "cvs-"
Found these words:
    cvs-date             Returns the date of a CVS "$Date: 2003/04/05 12...
    cvs-version          Returns the revision of a CVS "$Revision: 1.12 ...
>> help "no-word-has-this"
No information on "no-word-has-this" (no word contains it).
>> help no-such-word-here
No information on no-such-word-here (it has no value).
>> x: 5
== 5
>> help x
X is an integer! of value: 5
>> help tab
TAB is a char! of value: #"^-"
>> help 5
5 is an integer! value.
>> o: make object! [a: 1 s: "two" f: func ["Doc of f."] [3]]
== make object! [
    a: 1
    s: "two"
    f: func ["Doc of f."][3]
]
>> help o
O is an object of value:
    a               integer!   1
    s               string!    "two"
    f               function!  Doc of f.
>> dump-obj o
== ["    a               integer!   1" {    s               string!    "two"} "    f               function!  Doc of f."]
>> dump-obj/match o "s"
== [{    s               string!    "two"}]
>> help +
USAGE:
    value1 + value2

DESCRIPTION:
    + is an infix operator.

ARGUMENTS:
    value1 -- (Type: any)
    value2 -- (Type: any)
>> help system/options/home
SYSTEM/OPTIONS/HOME is a string! of value: "./"
>> help system/no-such-field
No information on system/no-such-field (no such field).
>> mezz-obj: make object! [inner: make object! [double: :f]] none
>> help mezz-obj/inner/double
USAGE:
    MEZZ-OBJ/INNER/DOUBLE n /twice /by k

DESCRIPTION:
    Doubles a number.
    MEZZ-OBJ/INNER/DOUBLE is a function value.

ARGUMENTS:
    n -- The number (Type: integer! decimal!)

REFINEMENTS:
    /twice -- Double again
    /by
        k -- Factor (Type: integer!)
>> source g
g: func [a][a]
>> source mezz-copy
mezz-copy is a native value.
>> source no-such-word-here
no-such-word-here has no value.
>> about
QUARN/Rizi 2.7.8.3.1 (core 2.7.8, Rizi)
Built 1-Jan-2011/16:39:07-8:00
Type  help  for help,  usage  for the command line,  license  for the licence.
>> usage
Usage: quarn-view [options] [script]
  script         run the script file (options after it are left to the script)
  -s file        run the script file
  --do code      evaluate the code and exit
  -q, --quiet    accepted and ignored
  -v, --version  print the version and exit
  -h, --help     print the options and exit
With no arguments at all the interactive console starts.
>> system/license: "Test licence text."
== "Test licence text."
>> license
Test licence text.
>> upgrade
Upgrades are not available from within the interpreter.
>> reduce [first spec-of :integer? first spec-of :to-money first spec-of :size?]
== ["Returns true for a value of the datatype integer!." "Converts a value to the datatype money!." target]
