// SPDX-License-Identifier: MIT
import QtQuick
import QtTest
import Mervane.App
import Mervane.Views

Item {
    id: root
    width: 900
    height: 600

    Component {
        id: overlayComponent
        AIHubOverlay {}
    }

    TestCase {
        name: "AIHubOverlay"
        when: windowShown

        function init() {
            aiFixture.restart()
            ScanSession.aiOpen = false
        }
        function cleanup() {
            ScanSession.aiOpen = false
        }

        function open() {
            const overlay = createTemporaryObject(overlayComponent, root)
            verify(overlay)
            verify(!overlay.visible)
            ScanSession.aiOpen = true
            verify(testSupport.waitForPolish(overlay))
            verify(overlay.visible)
            return overlay
        }
        function part(overlay, name) {
            const item = findChild(overlay, name)
            verify(item, name)
            return item
        }
        function longAnswer(lines) {
            let text = "The largest safe wins in this scan:\n\n"
            for (let i = 1; i <= lines; ++i)
                text += i + ". ~/.cache/tool-" + i + " (" + i + ".0 GB): a package cache, rebuilt "
                        + "on the next install.\n"
            return text
        }
        // Saves a picture when the run asks for pictures (MERVANE_SHOTS).
        function shoot(overlay, name) {
            const path = testSupport.shotPath(name)
            if (path === "")
                return
            verify(testSupport.waitForPolish(overlay))
            let saved = false
            overlay.grabToImage(result => saved = result.saveToFile(path))
            tryVerify(() => saved, 5000)
        }
        function replyText(overlay) {
            return part(overlay, "aiReply").text
        }
        function waitIdle(overlay) {
            tryVerify(() => !part(overlay, "aiBusy").visible, 10000)
        }

        function test_opensWithTheQuickQuestionAndSendsNothing() {
            const overlay = open()
            compare(part(overlay, "aiPrompt").text, "What can I safely delete?")
            compare(part(overlay, "aiPrompt").placeholderText, "Ask about this scan")
            compare(replyText(overlay), "Replies stay on this Mac until you close the hub.")
            compare(part(overlay, "aiProvider").text,
                    "SpaceXAI (xAI) · grok-4.5. Uses your scan summary. Key is set in Settings.")
            verify(!part(overlay, "aiError").visible)
            verify(!part(overlay, "aiBusy").visible)
            verify(part(overlay, "aiAsk").enabled)
            compare(part(overlay, "aiPanel").width, 560)
            compare(part(overlay, "aiPanel").height, 420)
            verify(part(overlay, "aiPrompt").activeFocus)
            verify(part(overlay, "aiSymbol").known)
            compare(part(overlay, "aiAsk").width, 90)
            verify(!part(overlay, "aiQuick").active)
            wait(50)
            compare(aiFixture.requests(), 0)
        }

        function test_askShowsTheAnswerWithoutAMapContext() {
            aiFixture.answerText("Clear ~/.cache/pip: 2.1 GB.")
            const overlay = open()
            mouseClick(part(overlay, "aiAsk"))
            waitIdle(overlay)
            compare(replyText(overlay), "Clear ~/.cache/pip: 2.1 GB.")
            compare(part(overlay, "aiReply").color, OstrelTheme.ink)
            compare(aiFixture.question(0), "What can I safely delete?")
            verify(!part(overlay, "aiReplyBar").visible)
        }

        function test_aLongAnswerScrollsBesideItsBar() {
            aiFixture.answerText(longAnswer(40))
            const overlay = open()
            mouseClick(part(overlay, "aiAsk"))
            waitIdle(overlay)
            const bar = part(overlay, "aiReplyBar")
            tryVerify(() => bar.visible)
            const reply = part(overlay, "aiReply")
            verify(reply.mapToItem(bar, reply.width, 0).x <= 0, "the text stops before the bar")
            shoot(overlay, "aihub-long")
        }

        function test_typedQuestionsAndTheChip() {
            const overlay = open()
            const field = part(overlay, "aiPrompt")
            field.selectAll()
            keyClick(Qt.Key_Delete)
            keyClick(Qt.Key_Return)
            tryVerify(() => aiFixture.requests() === 1)
            compare(aiFixture.question(0), "")
            waitIdle(overlay)
            keyClick("W")
            keyClick("h")
            keyClick("y")
            keyClick(Qt.Key_Return)
            tryVerify(() => aiFixture.requests() === 2)
            compare(aiFixture.question(1), "Why")
            waitIdle(overlay)
            mouseClick(part(overlay, "aiQuick"))
            compare(field.text, "What can I safely delete?")
            tryVerify(() => aiFixture.requests() === 3)
            compare(aiFixture.question(2), "What can I safely delete?")
        }

        function test_withoutAKeyTheLineSaysSoAndNothingIsSent() {
            aiFixture.setKey("")
            const overlay = open()
            mouseClick(part(overlay, "aiAsk"))
            const error = part(overlay, "aiError")
            tryVerify(() => error.visible)
            compare(error.text, "Add a SpaceXAI key in Settings.")
            compare(error.color, OstrelTheme.error)
            waitIdle(overlay)
            compare(aiFixture.requests(), 0)
        }

        function test_anErrorKeepsTheAnswerUntilTheNextAsk() {
            aiFixture.answerText("First answer")
            aiFixture.answer(401, '{"error":{"message":"Incorrect API key provided"}}')
            const overlay = open()
            mouseClick(part(overlay, "aiAsk"))
            waitIdle(overlay)
            mouseClick(part(overlay, "aiAsk"))
            const error = part(overlay, "aiError")
            tryCompare(error, "text", "Incorrect API key provided")
            verify(error.visible)
            compare(replyText(overlay), "First answer")

            aiFixture.setHolding(true)
            mouseClick(part(overlay, "aiAsk"))
            verify(!error.visible)
            verify(part(overlay, "aiBusy").visible)
            verify(!part(overlay, "aiAsk").enabled)
            verify(part(overlay, "aiQuick").enabled)
            compare(replyText(overlay), "First answer")
            shoot(overlay, "aihub-busy")
            tryVerify(() => aiFixture.requests() === 3)
            aiFixture.release(2)
            waitIdle(overlay)
            compare(replyText(overlay), "ok")
        }

        function test_closingAndReopeningStartsAfresh() {
            aiFixture.setHolding(true)
            const overlay = open()
            const field = part(overlay, "aiPrompt")
            field.selectAll()
            keyClick("Q")
            mouseClick(part(overlay, "aiAsk"))
            tryVerify(() => aiFixture.requests() === 1)
            mouseClick(part(overlay, "aiClose"))
            verify(!ScanSession.aiOpen)
            verify(!overlay.visible)
            aiFixture.release(0) // an answer after closing shows nowhere
            wait(100)

            ScanSession.aiOpen = true
            verify(testSupport.waitForPolish(overlay))
            compare(part(overlay, "aiPrompt").text, "What can I safely delete?")
            compare(replyText(overlay), "Replies stay on this Mac until you close the hub.")
            verify(!part(overlay, "aiBusy").visible)

            mouseClick(part(overlay, "aiBackdrop"), 5, 5)
            verify(!ScanSession.aiOpen)
            ScanSession.aiOpen = true
            verify(testSupport.waitForPolish(overlay))
            mouseClick(part(overlay, "aiPanel"), 280, 400) // the panel keeps its clicks
            verify(ScanSession.aiOpen)
            keyClick(Qt.Key_Escape)
            verify(!ScanSession.aiOpen)
        }

        function test_picture() {
            aiFixture.answerText("The largest safe wins in this scan:\n\n"
                + "1. ~/.cache/pip (2.1 GB) and ~/.cache/yarn (840.0 MB): package caches, "
                + "rebuilt on the next install.\n"
                + "2. projects/web/node_modules (1.4 GB): restore it with npm install.\n"
                + "3. Downloads/ubuntu-22.04.iso (3.6 GB): untouched for 200 days.\n\n"
                + "Leave ~/.local/share/Trash alone and empty it from the sidebar instead.")
            aiFixture.answer(429, '{"error":{"message":"Rate limit reached: 60 requests per minute."}}')
            const overlay = open()
            const field = part(overlay, "aiPrompt")
            field.selectAll()
            keyClick(Qt.Key_Delete)
            for (const c of "Which caches can go?")
                keyClick(c)
            keyClick(Qt.Key_Return)
            waitIdle(overlay)
            shoot(overlay, "aihub")
            keyClick(Qt.Key_Return)
            tryVerify(() => part(overlay, "aiError").visible)
            waitIdle(overlay)
            shoot(overlay, "aihub-error")
        }
    }
}
