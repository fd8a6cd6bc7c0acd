#!/usr/bin/env perl
# What the suite's sources say of their prompts, read from the sources
# themselves (a read takes its key as a string, "&KEY"; comments are left
# out):
#
#   settings_prompts.pl names SRCDIR
#     one line "FILE<TAB>KEY" for every key name a source under SRCDIR
#     (but src/api, the test system's own) gives a read, FILE as the
#     sources' paths go ("src/dir/file.cpp");
#   settings_prompts.pl openers SRCDIR [REGISTRY]
#     the typed numbers that may open keys, one line "WHERE|KEY|VALUES" a
#     read of an int key, for settings_harvest.sh: WHERE a regular
#     expression of the test sources whose tests may ask it (the source
#     itself where it registers tests, "src/dir/file[.]cpp"; its directory
#     where it is a helper of the tests there; every source for
#     src/common and src/heap), VALUES the values to try. REGISTRY (the
#     harvest's registry.tsv: NUMBER SOURCE ...) says which sources
#     register tests; without it, those that name __FILE__. A value is tried
#     where
#       - the prompt names it: a number that a " - " follows ("0 - dialog
#         parameters mode, 1 - random parameters mode", "666 - custom") or
#         that follows a name and " = " ("DATA_ORDER_PLANE = 1");
#       - the source reads the typed value as a switch, testing it against
#         zero (`if (x)`, `if (!x)`, `x != 0`, `x == 0`, `x ? a : b`, of the
#         variable the read stores into): the other side of that test, 0
#         where the default is not 0, else 1.
#     A value equal to the key's default opens nothing new; the harvest
#     leaves it out.
use strict;
use warnings;

my ($mode, $srcdir, $registry) = @ARGV;
die "usage: settings_prompts.pl names|openers SRCDIR [REGISTRY]\n"
  unless defined $srcdir && ($mode eq "names" || $mode eq "openers");
$srcdir =~ s{/+$}{};

# The sources, in a fixed order, as "src/dir/file".
my @files;
sub walk {
  my ($dir, $rel) = @_;
  opendir(my $d, $dir) or die "$dir: $!";
  for my $e (sort grep { !/^[.]/ } readdir $d) {
    if (-d "$dir/$e") { walk("$dir/$e", "$rel/$e") unless "$rel/$e" eq "src/api" }
    elsif ($e =~ /[.](cpp|h)$/) { push @files, ["$dir/$e", "$rel/$e"] }
  }
}
walk($srcdir, "src");

# A source without its comments; strings and line breaks kept.
sub code {
  my ($path) = @_;
  open(my $f, "<", $path) or die "$path: $!";
  local $/;
  my $s = <$f>;
  close $f;
  my $o = "";
  while ($s =~ m{\G(?:("(?:[^"\\\n]|\\.)*")|('(?:[^'\\\n]|\\.)*')|(//[^\n]*)|(/\*.*?\*/)|([^"'/]+|/))}gcs) {
    if (defined $3) { next }
    if (defined $4) { my $c = $4; $c =~ s/[^\n]//g; $o .= $c; next }
    $o .= $1 // $2 // $5;
  }
  return $o;
}

my %tests;
if (defined $registry) {
  open(my $r, "<", $registry) or die "$registry: $!";
  while (<$r>) { chomp; my @f = split /\t/; next unless defined $f[1]; $f[1] =~ s{^(\.\./)+}{}; $tests{$f[1]} = 1 }
  close $r;
}

my %seen;
for my $f (@files) {
  my ($path, $rel) = @$f;
  my $s = code($path);
  if ($mode eq "names") {
    while ($s =~ /"&([^"]+)"/g) { print "$rel\t$1\n" unless $seen{"$rel\t$1"}++ }
    next;
  }
  next unless $rel =~ /[.]cpp$/;
  my $where;
  if (defined $registry ? $tests{$rel} : $s =~ /\b__FILE__\b/) { ($where = $rel) =~ s/[.]cpp$/[.]cpp/ }
  elsif ($rel =~ m{^src/(common|heap)/}) { $where = "src/[^/]*/[^/]*" }
  else { ($where = $rel) =~ s{/[^/]*$}{/[^/]*} }
  my %values;
  my @order;
  my $add = sub {
    my ($k, $d, @v) = @_;
    push @order, $k unless exists $values{$k};
    $values{$k} //= [];
    for my $v (@v) { push @{$values{$k}}, $v unless grep { $_ eq $v } @{$values{$k}} }
  };
  # prompts that name values: "&KEY", "DEFAULT", "HELP" (a help may be
  # several literals in a row)
  while ($s =~ /"&([^"%]+)"\s*,\s*"([^"]*)"\s*,\s*((?:"(?:[^"\\]|\\.)*"\s*)+)/g) {
    my ($k, $d, $h) = ($1, $2, $3);
    $h =~ s/"\s*"//g;
    $h =~ s/^"|"\s*$//g;
    $h =~ s/\\n/ /g;
    my @v;
    push @v, $1 while $h =~ /(?:^|[\s(,;])(-?[0-9]+) +- /g;
    push @v, $1 while $h =~ /[A-Za-z_] *= *(-?[0-9]+)\b/g;
    $add->($k, $d, @v) if @v;
  }
  # int reads whose variable the source tests against zero
  while ($s =~ /\btstRead(?:Int|Long|Short|Within|Reach|RoiValue|Bound)\s*\(\s*(&?)\s*([A-Za-z_][\w.>-]*)\s*,\s*"&([^"%]+)"\s*,\s*"(-?[0-9]+)"/g) {
    my ($amp, $var, $k, $d) = ($1, $2, $3, $4);
    # (a pointer passed on: the value is *var)
    my $v = $amp ? quotemeta($var) : "[*]\\s*" . quotemeta($var);
    my $t = $s;
    next unless $t =~ /\bif\s*\(\s*!?\s*$v\s*(?:\)|&&|\|\|)|(?:&&|\|\|)\s*!?\s*$v\s*\)|(?<![\w.>])$v\s*[!=]=\s*0\b|(?<![\w.>])$v\s*\?/;
    $add->($k, $d, $d eq "0" ? "1" : "0");
  }
  for my $k (@order) { print "$where|$k|", join(",", @{$values{$k}}), "\n" }
}
