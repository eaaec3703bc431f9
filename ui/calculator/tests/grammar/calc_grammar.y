/* The calculator's grammar as a bison parser: an independent reference for
 * the hand-written parser. It parses one calculator text per input line
 * (a fresh symbol table each time) and prints "<result> | <error lines>",
 * so that a script can compare its accept/reject and its messages with the
 * program's parser on the same corpus. The actions only print what the
 * parser prints; no code is generated and nothing is run. */
%{
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

/* A yacc parser of 150 states overflows when it pushes the 151st state;
 * bison's stack of N entries overflows when it pushes the Nth. */
#define YYMAXDEPTH 151
#define YYINITDEPTH 151

enum { K_KEYWORD = 257, K_CONST, K_VAR, K_PROC, K_FUNC, K_UNDEF };

struct sym { char name[128]; int kind; };
static struct sym table[512];
static int nsym;

static const char* text;  /* the text being parsed, with its line end */
static size_t pos;
static int result;
static char messages[8192];

static void say(const char* a, const char* b) {
  size_t used = strlen(messages);
  snprintf(messages + used, sizeof messages - used, "%s%s%s%s", used ? " / " : "", a, b ? " " : "", b ? b : "");
}
static void yyerror(const char* m) {
  say(strcmp(m, "memory exhausted") == 0 ? "yacc stack overflow" : m, NULL);
}
static int yylex(void);
static const char* nameof(int s) { return table[s].name; }
%}

/* The classic yacc resolution of the grammar's shift/reduce conflicts
 * (shift) is the parser's; bison resolves them the same way. */
%expect 14
%token SHOW 257 CONST 258 VAR 259 PROC 260 FUNC 261 UNDEF 262 NUMBER 263 STRING 265 POW 266
%left '+' '-'
%left '*' '/'
%left UNARYMINUS UNARYPLUS
%right POW

%%
list:   %empty
      | list '\n'        { result = 1; YYACCEPT; }
      | list show        { result = 1; YYACCEPT; }
      | list stmt
      | list bad         { yyerrok; result = 0; YYACCEPT; }
      ;
bad:    error '\n'
      | CONST '=' expr   { say(nameof($1), "is a constant"); }
      | FUNC '=' expr    { say(nameof($1), "is a builtin function"); }
      | PROC '=' expr    { say(nameof($1), "is a builtin procedure"); }
      | PROC '(' error   { say("Illegal argument in", nameof($1)); }
      | FUNC '(' error   { say("Illegal argument in", nameof($1)); }
      | SHOW error
      | UNDEF error      { say(nameof($1), "is undefined"); }
      ;
show:   SHOW '\n'
      | SHOW VAR '\n'
      | SHOW CONST '\n'
      | SHOW FUNC '\n'
      | SHOW PROC '\n'
      | SHOW UNDEF '\n'
      | SHOW expr '\n'
      | SHOW SHOW '\n'
      ;
asgn:   VAR '=' expr     { table[$1].kind = K_VAR; }
      | UNDEF '=' expr   { table[$1].kind = K_VAR; }
      ;
expr:   NUMBER
      | VAR
      | CONST
      | FUNC args
      | expr '+' expr
      | expr '-' expr
      | expr '*' expr
      | expr '/' expr
      | expr POW expr
      | '(' expr ')'
      | '-' expr %prec UNARYMINUS
      | '+' expr %prec UNARYPLUS
      ;
stmt:   asgn
      | expr
      | STRING
      | PROC args
      ;
args:   '(' ')'
      | '(' arglist ')'
      ;
arglist: expr
      | arglist ',' expr
      ;
%%

static const char* constants[] = {"pi", "e", "deg", "goldr"};
static const char* functions[] = {"abs", "acos", "asin", "atan", "cos", "exp", "frac", "gamma", "ingamma",
                                  "int", "irnd", "log", "log10", "max", "min", "mod", "normaldens",
                                  "normaldist", "normalinv", "rand", "sin", "stdnormdens", "stdnormdist",
                                  "stdnorminv", "sqrt", "tan"};

static int install(const char* name, size_t n, int kind) {
  if (nsym >= (int)(sizeof table / sizeof table[0])) return -1;
  if (n >= sizeof table[0].name) n = sizeof table[0].name - 1;
  memcpy(table[nsym].name, name, n);
  table[nsym].name[n] = 0;
  table[nsym].kind = kind;
  return nsym++;
}

static void fresh_table(void) {
  nsym = 0;
  install("show", 4, K_KEYWORD);
  for (size_t i = 0; i < sizeof constants / sizeof *constants; ++i) install(constants[i], strlen(constants[i]), K_CONST);
  for (size_t i = 0; i < sizeof functions / sizeof *functions; ++i) install(functions[i], strlen(functions[i]), K_FUNC);
  install("setseed", 7, K_PROC);
}

/* The length of a number at p (0 when none), by the lexical rules. */
static size_t number_length(const char* p) {
  size_t i = 0, digits = 0;
  while (isdigit((unsigned char)p[i])) ++i, ++digits;
  if (p[i] == '.') {
    size_t j = i + 1, after = 0;
    while (isdigit((unsigned char)p[j])) ++j, ++after;
    if (digits == 0 && after == 0) return 0;
    i = j;
  } else if (digits == 0) {
    return 0;
  }
  if (strchr("DdEe", p[i]) && p[i] != 0) {
    size_t j = i + 1;
    if (p[j] == '+' || p[j] == '-') ++j;
    if (isdigit((unsigned char)p[j])) {
      while (isdigit((unsigned char)p[j])) ++j;
      i = j;
    }
  }
  return i;
}

static int yylex(void) {
  for (;;) {
    char c = text[pos];
    if (c == ' ' || c == '\t') { ++pos; continue; }
    if (c == '\\' && text[pos + 1] == '\n') { pos += 2; continue; }
    break;
  }
  const char* p = text + pos;
  if (*p == 0) return 0;
  size_t n = number_length(p);
  if (n > 0) { pos += n; yylval = 0; return NUMBER; }
  if (*p == '?') { ++pos; yylval = 0; return SHOW; }
  if (isalpha((unsigned char)*p)) {
    n = 1;
    while (isalnum((unsigned char)p[n]) || p[n] == '_') ++n;
    pos += n;
    int s = -1;
    for (int i = 0; i < nsym; ++i)
      if (strlen(table[i].name) == n && strncasecmp(table[i].name, p, n) == 0) { s = i; break; }
    if (s < 0) s = install(p, n, K_UNDEF);
    yylval = s;
    return table[s].kind == K_KEYWORD ? SHOW : table[s].kind;
  }
  if (*p == '"') {
    const char* close = strchr(p + 1, '"');
    if (close) { pos += (size_t)(close - p) + 1; return STRING; }
  }
  if (p[0] == '*' && p[1] == '*') { pos += 2; return POW; }
  ++pos;
  return (unsigned char)*p;
}

int main(void) {
  static char line[100000];
  while (fgets(line, sizeof line - 1, stdin)) {
    size_t n = strlen(line);
    if (n > 0 && line[n - 1] == '\n') line[--n] = 0;
    /* The text the command language hands over: a line end appended. */
    line[n] = '\n';
    line[n + 1] = 0;
    fresh_table();
    text = line;
    pos = 0;
    result = 0;
    messages[0] = 0;
    yyparse();
    printf("%d | %s\n", result, messages);
  }
  return 0;
}
