-- A history file as the third version of the program left it: one attempt of two questions of
-- a windows-1252 module, the second changed after its marking, and an exam running at its first
-- question, whose first question was marked for the choice it still has.

CREATE TABLE attempt ( id INTEGER PRIMARY KEY, module_path BLOB NOT NULL, exam_name TEXT NOT NULL, module_hash TEXT NOT NULL, started_ms INTEGER NOT NULL, ended_ms INTEGER NOT NULL, questions INTEGER NOT NULL, correct INTEGER NOT NULL, percent INTEGER NOT NULL, score_text TEXT NOT NULL, percent_text TEXT NOT NULL, time_limit INTEGER NOT NULL DEFAULT 0, time_taken_ms INTEGER NOT NULL DEFAULT 0);
CREATE INDEX attempt_newest ON attempt (ended_ms DESC, id DESC);
CREATE INDEX attempt_of_exam ON attempt (exam_name, ended_ms DESC, id DESC);
CREATE TABLE attempt_question ( attempt_id INTEGER NOT NULL REFERENCES attempt (id) ON DELETE CASCADE, position INTEGER NOT NULL, file_question INTEGER NOT NULL, answered_right INTEGER NOT NULL, text TEXT NOT NULL, mode TEXT NOT NULL, exhibit TEXT NOT NULL, explanation TEXT NOT NULL, author TEXT NOT NULL, comment TEXT NOT NULL, later_choices_not_counted INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (attempt_id, position));
CREATE INDEX attempt_question_verdict ON attempt_question (attempt_id, file_question, answered_right, position);
CREATE TABLE attempt_answer ( attempt_id INTEGER NOT NULL, position INTEGER NOT NULL, slot INTEGER NOT NULL, text TEXT NOT NULL, correct INTEGER NOT NULL, chosen INTEGER NOT NULL, PRIMARY KEY (attempt_id, position, slot), FOREIGN KEY (attempt_id, position)  REFERENCES attempt_question (attempt_id, position) ON DELETE CASCADE) WITHOUT ROWID;
CREATE TABLE journal ( id INTEGER PRIMARY KEY CHECK (id = 1), module_path BLOB NOT NULL, module_hash TEXT NOT NULL, exam_name TEXT NOT NULL, seed INTEGER NOT NULL, started_ms INTEGER NOT NULL, questions INTEGER NOT NULL, current_question INTEGER NOT NULL, time_limit INTEGER NOT NULL DEFAULT 0, elapsed_ms INTEGER NOT NULL DEFAULT 0, marked INTEGER NOT NULL DEFAULT 0, ended_ms INTEGER NOT NULL DEFAULT 0);
CREATE TABLE journal_order ( journal_id INTEGER PRIMARY KEY REFERENCES journal (id) ON DELETE CASCADE, question_numbers BLOB NOT NULL);
CREATE TABLE journal_question ( journal_id INTEGER NOT NULL REFERENCES journal (id) ON DELETE CASCADE, position INTEGER NOT NULL, selection INTEGER NOT NULL, result INTEGER NOT NULL, marked_selection INTEGER, PRIMARY KEY (journal_id, position)) WITHOUT ROWID;
INSERT INTO attempt VALUES (1, CAST('/modules/timed.prx' AS BLOB), 'Café Exam', 'bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb', 1000000, 1900000, 2, 1, 50,
  'Out of 2 questions chosen, you have correctly answered 1', 'To the nearest percent, you have scored 50%', 20, 880000);
INSERT INTO attempt_question VALUES (1, 0, 4, 1, 'What is timed?', '0', '', 'http://www.proctora.example/q4.htm', 'Zoë', '', 0);
INSERT INTO attempt_question VALUES (1, 1, 2, 0, 'What is not?', '0', '', '', '', '', 1);
INSERT INTO attempt_answer VALUES (1, 0, 0, 'This', 1, 1);
INSERT INTO attempt_answer VALUES (1, 1, 0, 'That', 1, 0);
INSERT INTO journal VALUES (1, CAST('/modules/timed.prx' AS BLOB), 'bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb', 'Café Exam', 9, 3000000, 2, 0, 20, 95000, 0, 0);
INSERT INTO journal_order VALUES (1, X'0400000002000000');
INSERT INTO journal_question VALUES (1, 0, 1, 1, 1);
PRAGMA user_version = 3;
